// Basic types shared by both libraries: the yes/no result and the empty
// bases of the object model.
#pragma once

#include <cstdint>

// The yes/no result of every method: 0 false, 1 true, held in 16 bits.
// It is a small value class rather than an enumeration so that ported code
// can keep passing the literals 0 and 1 where a flag is expected; any
// non-zero integer becomes 1.
class TBOOLEAN {
public:
    constexpr TBOOLEAN() = default;
    constexpr TBOOLEAN(int value)
        : m_value(value != 0 ? 1 : 0)
    {
    } // NOLINT(google-explicit-constructor)
    constexpr operator int() const { return m_value; } // NOLINT(google-explicit-constructor)

private:
    std::uint16_t m_value { 0 };
};
static_assert(sizeof(TBOOLEAN) == 2, "TBOOLEAN is a 16-bit value");

// Base of every class of the framework that has virtual operations, and of
// the classes without them that are not plain records. It carries no data,
// so the first declared field of a derived class shares its address.
class TKOZLIBCLASS {
public:
    TKOZLIBCLASS() = default;
    virtual ~TKOZLIBCLASS() = default;
    TKOZLIBCLASS(const TKOZLIBCLASS &) = default;
    TKOZLIBCLASS &operator=(const TKOZLIBCLASS &) = default;
    TKOZLIBCLASS(TKOZLIBCLASS &&) = default;
    TKOZLIBCLASS &operator=(TKOZLIBCLASS &&) = default;
};

// Base of the plain value records. Records that need a virtual destructor
// declare one themselves.
struct TKOZLIBSTRUCT {
    TKOZLIBSTRUCT() = default;
    ~TKOZLIBSTRUCT() = default;
    TKOZLIBSTRUCT(const TKOZLIBSTRUCT &) = default;
    TKOZLIBSTRUCT &operator=(const TKOZLIBSTRUCT &) = default;
    TKOZLIBSTRUCT(TKOZLIBSTRUCT &&) = default;
    TKOZLIBSTRUCT &operator=(TKOZLIBSTRUCT &&) = default;
};
