// A temporary folder as drive T: with helpers to open containers in it and
// to look at their bytes.
#pragma once

#include "tests/system/temp_drive.h"

#include <kozsys2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Gives a test a container on drive T: and short ways to fill it, read it back and check its raw
// bytes. Tests change resources through the container, then take the host file's bytes and compare
// them at fixed offsets, or patch them and open the container again.
class ContainerTest : public TempDrive {
protected:
    std::unique_ptr<TRESOURCEFILE> open(const char *name = "DATA.RES", const char *password = nullptr, TFILEOPEN mode = OPENORCREATE)
    {
        TPATH path("T:\\");
        TDISK disk("T:");
        return std::make_unique<TRESOURCEFILE>(name, &path, &disk, mode, 0, password);
    }

public:
    static TMEMBLOCK block_of(const std::string &bytes)
    {
        TMEMBLOCK block;
        block.APPEND(bytes.data(), static_cast<long>(bytes.size()));
        return block;
    }

    static std::string text_of(const TMEMBLOCK &block) { return { block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH()) }; }

    static std::string get(TRESOURCEFILE &file, const char *type, long id)
    {
        // A failed look-up gives the text "<missing>", so a test can tell it from a resource of no
        // bytes.
        TMEMBLOCK out;
        if (!file.GETRESOURCEBLOCK(out, type, id))
            return "<missing>";
        return text_of(out);
    }

    static bool add(TRESOURCEFILE &file, const char *type, long id, const std::string &bytes, TCOMPRESSIONTYPE method = COMPRESSIONNONE)
    {
        TMEMBLOCK block = block_of(bytes);
        return file.ADDRESOURCEBLOCK(block, type, id, method) != 0;
    }

    static std::uint32_t u32(const std::string &bytes, std::size_t at)
    {
        // Lowest byte first. The casts to unsigned bytes keep a char above 0x7F from spreading its
        // sign over the higher bytes. The caller makes sure that at + 3 is inside the string.
        return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8)
            | (static_cast<std::uint8_t>(bytes[at + 2]) << 16)
            | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24);
    }

    static void put32(std::string &bytes, std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
};
