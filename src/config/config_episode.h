/*
 * The per-episode options kept in a save slot's user data: one section of
 * location 2 named "_qz_ep_conf". Written against the save format's
 * user-data record (a list `store` of sections with `location`,
 * `location_name`, `name` and `data`, entries with `key` and `value`).
 */
#pragma once
#ifndef CONFIG_EPISODE_H
#define CONFIG_EPISODE_H

#include <string>

#include "config/config.h"

constexpr int c_episodeConfigLocation = 2;
constexpr const char* c_episodeConfigSection = "_qz_ep_conf";

template <bool writable>
template <class UserData>
void _Config_t<writable>::LoadEpisodeConfig(const UserData& userData)
{
    static_assert(writable, "only value sets hold episode options");
    for (const auto& section : userData.store)
    {
        if (section.location != c_episodeConfigLocation || section.name != c_episodeConfigSection)
            continue;
        for (const auto& entry : section.data)
            LoadEpisodeConfigEntry(entry.key, entry.value);
        // only the first such section counts
        return;
    }
}

template <bool writable>
template <class UserData>
void _Config_t<writable>::SaveEpisodeConfig(UserData& userData) const
{
    static_assert(writable, "only value sets hold episode options");
    using Section = typename decltype(userData.store)::value_type;
    using Entry = typename decltype(Section::data)::value_type;

    Section section;
    section.location = c_episodeConfigLocation;
    section.location_name.clear();
    section.name = c_episodeConfigSection;
    for (auto& kv : SaveEpisodeConfigEntries())
    {
        Entry e;
        e.key = kv.first;
        e.value = kv.second;
        section.data.push_back(e);
    }
    userData.store.push_back(section);
}

#endif // CONFIG_EPISODE_H
