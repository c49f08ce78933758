# The test doubles of the product's seams, for tests, fuzz targets and
# benchmarks alike (included by the top-level CMakeLists.txt when any of them
# is built); include their headers as "support/<name>.h".

# The gameplay core's recording back ends (sound, modal screens, scene, host):
# every call kept in order, the answers from fields the test sets.
add_library(TestGameplayBackends STATIC "${CMAKE_CURRENT_LIST_DIR}/recording_backends.cpp")
target_include_directories(TestGameplayBackends PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(TestGameplayBackends PUBLIC Gameplay)
veltrane_warnings(TestGameplayBackends)

# The recording mixer: plays nothing, writes down every call.
add_library(TestRecordingMixer STATIC "${CMAKE_CURRENT_LIST_DIR}/recording_mixer.cpp")
target_include_directories(TestRecordingMixer PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(TestRecordingMixer PUBLIC SoundMixer)
veltrane_warnings(TestRecordingMixer)

# The platform objects without a window system (renderer, window, events,
# message box): they draw nothing and remember what they were asked.
add_library(TestNullPlatform STATIC "${CMAKE_CURRENT_LIST_DIR}/null_platform.cpp")
target_include_directories(TestNullPlatform PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(TestNullPlatform PUBLIC Core PRIVATE Graphics)
veltrane_warnings(TestNullPlatform)
