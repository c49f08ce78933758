#!/usr/bin/env python3
# Regenerates the UTF-16LE fixtures with Python's own codecs, independently of
# the INI library: utf16le_input.ini is read by the tests, utf16le_written.ini
# holds the bytes the library must write back for it.
import codecs

text = ("; written by an independent encoder\r\n"
        "[Übersicht]\r\n"
        "Name = Grüße\r\n"
        "city = \"東京\"\r\n"
        "emoji = \U0001F600 ok\r\n"
        "count = 42\r\n"
        "\r\n"
        "[main]\r\n"
        "release=64\r\n"
        "ratio = -3.5e-7\r\n")
with open("utf16le_input.ini", "wb") as f:
    f.write(codecs.BOM_UTF16_LE + text.encode("utf-16-le"))

out = ("[main]\r\n"
       "ratio = -3.5e-7\r\n"
       "release = 64\r\n"
       "\r\n"
       "[Übersicht]\r\n"
       "city = \"東京\"\r\n"
       "count = 42\r\n"
       "emoji = \"\U0001F600 ok\"\r\n"
       "name = \"Grüße\"\r\n"
       "\r\n")
with open("utf16le_written.ini", "wb") as f:
    f.write(codecs.BOM_UTF16_LE + out.encode("utf-16-le"))
