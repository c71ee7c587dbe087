// The coder in pieces must give the one-shot coder's bytes and results
// wherever the input is cut: pieces of one byte, pieces that end inside a
// code or a string, pieces of exactly the parse's own piece size, with and
// without the look ahead, and on damaged code streams the same failure.
#include "resource/lzw.h"
#include "tests/resource/sample_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

using sample::random_bytes;
using sample::text_like;

// Taking the first part by value lets a temporary be moved in and grown in place, while a named
// vector passed in stays unchanged.
Bytes joined(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The tables come from calloc, so they have to go back through free; the default deleter would use
// delete on them.
struct TablesFree {
    void operator()(koz::Lzw12EncodeTables *t) const { std::free(t); }
};
using EncodeTables = std::unique_ptr<koz::Lzw12EncodeTables, TablesFree>;

// Calloc gives the all-zero dictionary the encoders here start from, without running a
// constructor. One such block is shared by many runs in a test.
EncodeTables zeroed_tables() { return EncodeTables(static_cast<koz::Lzw12EncodeTables *>(std::calloc(1, sizeof(koz::Lzw12EncodeTables)))); }

// Codes are kept only with an ok result. Two runs that fail alike therefore compare equal,
// whatever they had written before giving up.
struct Encoded {
    koz::Lzw12EncodeResult result { koz::Lzw12EncodeResult::ok };
    Bytes codes;
};

// The buffer is first made as large as the coder may need for this length, then cut to the bytes
// written, or to nothing when the coder did not succeed.
Encoded one_shot(const Bytes &data, koz::Lzw12EncodeTables &tables)
{
    Encoded e;
    e.codes.resize(koz::lzw12_encode_capacity(data.size()));
    const koz::Lzw12Encoded r = koz::lzw12_encode(data.data(), data.size(), e.codes.data(), e.codes.size(), tables);
    e.result = r.result;
    e.codes.resize(r.result == koz::Lzw12EncodeResult::ok ? r.code_bytes : 0);
    return e;
}

// How an input is cut: the length of each piece in turn (the last one
// repeats), or pseudo-random lengths up to `random_up_to`.
struct Cut {
    const char *what;
    std::vector<std::size_t> pieces;
    // When this is not 0 it wins and the list of pieces may stay empty; when it is 0 the list
    // needs at least one length.
    std::size_t random_up_to { 0 };
};

// The lengths add up to exactly the total, and a total of 0 gives no pieces at all. For example, {
// 16384, 262144 } over 300000 bytes gives 16384, 262144 and a last piece of 21472.
std::vector<std::size_t> piece_lengths(const Cut &cut, std::size_t total, unsigned seed)
{
    std::vector<std::size_t> lengths;
    std::mt19937 random(seed);
    for (std::size_t at = 0, k = 0; at < total; ++k) {
        // The 1 added to the remainder keeps a random piece from being empty; an empty piece would
        // not move the position on. Past the end of the list, the index stays at its last entry.
        std::size_t n = cut.random_up_to != 0 ? 1 + random() % cut.random_up_to : cut.pieces[std::min(k, cut.pieces.size() - 1)];
        // Cutting to what is left also makes SIZE_MAX usable as "everything in one piece", with no
        // overflow when the position is advanced.
        n = std::min(n, total - at);
        lengths.push_back(n);
        at += n;
    }
    return lengths;
}

// Feeds the pieces; with `look` the input ahead is shown whenever the
// encoder asks, in pieces of that many bytes.
Encoded streamed(const Bytes &data, const std::vector<std::size_t> &lengths, std::size_t look, koz::Lzw12EncodeTables &tables)
{
    Encoded e;
    koz::Lzw12StreamEncoder encoder(data.size(), tables);
    std::size_t at = 0;
    for (std::size_t n : lengths) {
        // The room is worked out from this piece alone, so each call also checks that the stated
        // capacity is enough for a piece of that length.
        Bytes room(koz::lzw12_stream_capacity(n));
        const koz::Lzw12Encoded r = encoder.feed(data.data() + at, n, room.data(), room.size());
        if (r.result != koz::Lzw12EncodeResult::ok) {
            e.result = r.result;
            e.codes.clear();
            return e;
        }
        e.codes.insert(e.codes.end(), room.begin(), room.begin() + static_cast<long>(r.code_bytes));
        at += n;
        // Looking ahead starts at the first byte not yet fed and leaves the feeding position
        // alone, so the same bytes are fed normally afterwards. A look of 0 has to be tested
        // first: it turns the loop off, and a step of 0 would never reach the end.
        for (std::size_t ahead = at; look != 0 && encoder.wants_foresight() && ahead < data.size(); ahead += look) {
            const koz::Lzw12Foresight answer = encoder.foresee(data.data() + ahead, std::min(look, data.size() - ahead));
            if (answer == koz::Lzw12Foresight::over_budget) {
                // Giving up early on foresight has to look just like giving up in feed, since the
                // caller compares both with the one-shot result.
                e.result = koz::Lzw12EncodeResult::over_budget;
                e.codes.clear();
                // An empty feed brings no new input, so the answer can only come from the state
                // the encoder kept.
                EXPECT_EQ(encoder.feed(data.data(), 0, nullptr, 8).result, koz::Lzw12EncodeResult::over_budget) << "it stays given up";
                return e;
            }
            // Once the encoder knows it will fit, more foresight is pointless. After an undecided
            // answer the next stretch is shown, for as long as the encoder still asks.
            if (answer == koz::Lzw12Foresight::within_budget)
                break;
        }
    }
    // Feeding may leave output pending, so the codes are complete only after finish has added its
    // bytes.
    std::uint8_t last[koz::lzw12_stream_finish_capacity];
    const koz::Lzw12Encoded r = encoder.finish(last, sizeof last);
    e.result = r.result;
    e.codes.insert(e.codes.end(), last, last + r.code_bytes);
    if (r.result != koz::Lzw12EncodeResult::ok)
        e.codes.clear();
    return e;
}

// Text whose last `noise` bytes are random: the one-shot coder fits it or
// not depending on `noise`.
Bytes text_then_noise(std::size_t noise) { return joined(text_like(40000 - noise, 31), random_bytes(noise, 32)); }

// The amount of noise at which the one-shot coder stops fitting the data:
// text_then_noise(k) fits and text_then_noise(k + 1) does not.
std::size_t noise_at_the_budget(koz::Lzw12EncodeTables &tables)
{
    // Bisection: the lower end counts as fitting and the upper as not, and each run moves one of
    // them to the middle. Pure text and pure noise are taken as the two ends without being tried.
    // The first try is 20000, and at most 16 runs bring the ends next to each other.
    std::size_t fits = 0;
    std::size_t over = 40000;
    while (over - fits > 1) {
        const std::size_t mid = (fits + over) / 2;
        (one_shot(text_then_noise(mid), tables).result == koz::Lzw12EncodeResult::ok ? fits : over) = mid;
    }
    return fits;
}

TEST(LzwStream, EncoderGivesTheOneShotBytesWhateverThePieces)
{
    EncodeTables tables = zeroed_tables();
    // The limit is measured, not written down, so the two inputs built from it, one noise byte
    // apart, stay on either side of the budget if the sample text or the coder changes.
    const std::size_t edge = noise_at_the_budget(*tables);
    struct Input {
        const char *what;
        Bytes data;
    };
    // The inputs cover both outcomes: some are encoded to the end, others are given up, early or
    // late. For the latter the test is that every way of cutting gives up too.
    const Input inputs[] = {
        { "empty", {} },
        { "one byte", { 'x' } },
        { "below the stored minimum", text_like(1023, 1) },
        { "exactly one parse piece after a short text", text_like(8192, 2) },
        { "text that fills the dictionary and goes on", text_like(300000, 3) },
        { "one byte repeated: long strings", Bytes(150000, 'a') },
        { "random bytes that give up while the dictionary fills", random_bytes(3000, 4) },
        { "random bytes that give up once it is full", random_bytes(200000, 5) },
        { "random, then text", joined(random_bytes(20000, 6), text_like(200000, 7)) },
        { "text just within the budget", text_then_noise(edge) },
        { "text just over the budget", text_then_noise(edge + 1) },
    };
    // Lengths of 8192 and 8193 put the cut exactly on the parse's own boundary and then one byte
    // further along with each piece.
    const Cut cuts[] = {
        { "whole", { SIZE_MAX } },
        { "one byte at a time", { 1 } },
        { "three bytes: codes and strings across pieces", { 3 } },
        { "the parse's own piece", { 8192 } },
        { "one more than it", { 8193 } },
        { "a short first piece, then long ones", { 16384, 262144 } },
        { "irregular", {}, 5000 },
    };
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.what);
        const Encoded expected = one_shot(input.data, *tables);
        for (const Cut &cut : cuts) {
            SCOPED_TRACE(cut.what);
            if (cut.pieces == std::vector<std::size_t> { 1 } && input.data.size() > 50000)
                continue; // slow and no different from three bytes
            const std::vector<std::size_t> lengths = piece_lengths(cut, input.data.size(), 9);
            // Foresight may change when the encoder decides, but not what it decides: without it,
            // in short looks and in long ones, the result has to be the same.
            for (std::size_t look : { std::size_t { 0 }, std::size_t { 1000 }, std::size_t { 65537 } }) {
                SCOPED_TRACE(look);
                const Encoded got = streamed(input.data, lengths, look, *tables);
                ASSERT_EQ(got.result, expected.result);
                ASSERT_EQ(got.codes, expected.codes);
            }
        }
    }
    // Every encoder left the shared dictionary as it found it.
    const Bytes again = text_like(50000, 3);
    // The left side uses the tables that all the runs above went through, the right side fresh
    // ones. An entry left behind could be matched as a string and change the codes.
    EXPECT_EQ(streamed(again, { again.size() }, 0, *tables).codes, one_shot(again, *zeroed_tables()).codes);
}

TEST(LzwStream, EncoderRefusesPiecesThatDoNotAddUpAndShortRoom)
{
    EncodeTables tables = zeroed_tables();
    const Bytes data = text_like(5000, 1);
    Bytes room(koz::lzw12_stream_capacity(data.size()));
    {
        // The encoder is told 4999 bytes and handed 5000, so the piece is refused as a whole.
        koz::Lzw12StreamEncoder encoder(data.size() - 1, *tables);
        EXPECT_EQ(encoder.feed(data.data(), data.size(), room.data(), room.size()).result, koz::Lzw12EncodeResult::wrong_length);
    }
    {
        koz::Lzw12StreamEncoder encoder(data.size(), *tables);
        ASSERT_EQ(encoder.feed(data.data(), 100, room.data(), room.size()).result, koz::Lzw12EncodeResult::ok);
        // A finish that comes too early is refused but does not end the encoder: the feeds below
        // go on from byte 100.
        EXPECT_EQ(encoder.finish(room.data(), room.size()).result, koz::Lzw12EncodeResult::wrong_length) << "4900 bytes missing";
        // A call refused for lack of room must take nothing in, because the next line offers the
        // same 4900 bytes again and expects them to be accepted.
        EXPECT_EQ(encoder.feed(data.data() + 100, 4900, room.data(), 100).result, koz::Lzw12EncodeResult::no_room);
        ASSERT_EQ(encoder.feed(data.data() + 100, 4900, room.data(), room.size()).result, koz::Lzw12EncodeResult::ok);
        // The same holds for finish: too little room is reported, and a second call with enough
        // room still succeeds.
        EXPECT_EQ(encoder.finish(room.data(), 7).result, koz::Lzw12EncodeResult::no_room);
        ASSERT_EQ(encoder.finish(room.data(), room.size()).result, koz::Lzw12EncodeResult::ok);
        EXPECT_EQ(encoder.finish(room.data(), room.size()).result, koz::Lzw12EncodeResult::wrong_length) << "finished already";
    }
    // This run comes after an encoder that was refused and dropped and one that was finished, both
    // on the same tables. The 5000 bytes go in as seven pieces of 700 and one of 100.
    EXPECT_EQ(streamed(data, piece_lengths({ "", { 700 } }, data.size(), 0), 0, *tables).codes, one_shot(data, *tables).codes)
        << "the dictionary was cleared";
}

// After a failure the bytes decoded up to it are kept, unlike in Encoded, so that they can be
// compared with the one-shot output.
struct Decoded {
    koz::Lzw12Status status { koz::Lzw12Status::ok };
    Bytes bytes;
};

// The one-shot decoder's status, and its output for as many bytes as the
// stream decoder wrote (both write the same strings up to a failure).
koz::Lzw12Status one_shot_decode(const Bytes &codes, std::size_t length, Bytes &out)
{
    auto tables = std::make_unique<koz::Lzw12DecodeTables>();
    // The spare 16 bytes mean there is a real buffer even for a length of 0. The decoder is told
    // only the declared length, and the extra is cut off afterwards.
    out.assign(length + 16, 0);
    const koz::Lzw12Status status = koz::lzw12_decode(codes.data(), codes.size(), out.data(), length, *tables);
    out.resize(length);
    return status;
}

Decoded stream_decode(const Bytes &codes, std::size_t length, const std::vector<std::size_t> &lengths, std::size_t room)
{
    Decoded d;
    koz::Lzw12StreamDecoder decoder(length);
    Bytes out(room);
    std::size_t at = 0;
    for (std::size_t n : lengths) {
        // One call may take only part of a piece, for instance when the output room is full, so
        // the rest is offered again until the piece is used up or the decoder has ended.
        for (std::size_t used = 0; used < n && !decoder.ended();) {
            const koz::Lzw12Decoded r = decoder.decode(codes.data() + at + used, n - used, out.data(), out.size());
            // Output is collected before the status is looked at, because a failing call may have
            // written good bytes first.
            d.bytes.insert(d.bytes.end(), out.begin(), out.begin() + static_cast<long>(r.written));
            if (r.status != koz::Lzw12Status::ok) {
                d.status = r.status;
                EXPECT_EQ(decoder.finish(), r.status) << "the failure stays";
                return d;
            }
            // A call that did none of the three would be repeated with the same arguments for
            // ever.
            EXPECT_TRUE(r.consumed > 0 || r.written > 0 || decoder.ended()) << "every call makes progress";
            used += r.consumed;
        }
        at += n;
        if (decoder.ended())
            break;
    }
    // For an empty code stream no decode call is made at all, and finish alone gives the status.
    d.status = decoder.finish();
    return d;
}

TEST(LzwStream, DecoderGivesTheOneShotBytesWhateverThePieces)
{
    EncodeTables tables = zeroed_tables();
    // Each of these must encode successfully, or there would be nothing to decode; the random
    // start is therefore short compared with the text after it.
    const Bytes inputs[] = { {}, { 'x' }, { 'a', 'a', 'a' }, text_like(1024, 2), text_like(300000, 3), Bytes(150000, 'a'),
        joined(random_bytes(2000, 6), text_like(100000, 7)) };
    const Cut cuts[] = {
        { "whole", { SIZE_MAX } },
        { "one byte at a time", { 1 } },
        { "two bytes: every other code cut in half", { 2 } },
        { "three bytes: two codes each", { 3 } },
        { "five bytes", { 5 } },
        { "irregular", {}, 3000 },
    };
    for (const Bytes &data : inputs) {
        SCOPED_TRACE(data.size());
        const Encoded encoded = one_shot(data, *tables);
        ASSERT_EQ(encoded.result, koz::Lzw12EncodeResult::ok);
        for (const Cut &cut : cuts) {
            SCOPED_TRACE(cut.what);
            // Here the codes are cut, not the data. A code takes 12 bits, so two-byte pieces split
            // every other code and three-byte pieces hold exactly two.
            const std::vector<std::size_t> lengths = piece_lengths(cut, encoded.codes.size(), 10);
            // The second room, 1048576 bytes, is larger than any input here, so output space never
            // interrupts a call; the first makes long outputs come in many calls.
            for (std::size_t room : { koz::lzw12_decode_room, std::size_t { 1 << 20 } }) {
                const Decoded got = stream_decode(encoded.codes, data.size(), lengths, room);
                ASSERT_EQ(got.status, koz::Lzw12Status::ok);
                ASSERT_EQ(got.bytes, data);
            }
        }
    }
}

TEST(LzwStream, DamagedStreamsFailAsTheOneShotDecoderDoes)
{
    EncodeTables tables = zeroed_tables();
    struct Stream {
        Bytes codes;
        std::size_t length;
    };
    std::vector<Stream> streams;
    for (const Bytes &data : { text_like(300, 1), text_like(30000, 2), Bytes(20000, 'a') }) {
        const Encoded e = one_shot(data, *tables);
        ASSERT_EQ(e.result, koz::Lzw12EncodeResult::ok);
        const Stream real { e.codes, data.size() };
        // Cut short at many places, declared one byte longer or shorter.
        for (std::size_t cut = 0; cut < real.codes.size(); cut += 1 + cut / 16)
            streams.push_back({ Bytes(real.codes.begin(), real.codes.begin() + static_cast<long>(cut)), real.length });
        // The codes are intact in these three and only the declared length is wrong: one too many,
        // one too few, and nothing expected at all.
        streams.push_back({ real.codes, real.length + 1 });
        streams.push_back({ real.codes, real.length - 1 });
        streams.push_back({ real.codes, 0 });
        // Single bytes changed.
        std::mt19937 random(static_cast<unsigned>(data.size()));
        for (int k = 0; k < 60; ++k) {
            Stream damaged = real;
            // The value XORed in lies between 1 and 255, never 0, so the chosen byte really
            // changes.
            damaged.codes[random() % damaged.codes.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
            streams.push_back(damaged);
        }
    }
    // Pure noise as codes: from 1 byte with a declared length of 0 up to 274 bytes with a declared
    // length of 1950.
    for (unsigned seed = 0; seed < 40; ++seed)
        streams.push_back({ random_bytes(1 + seed * 7, seed), seed * 50 });

    std::size_t failures = 0;
    for (const Stream &s : streams) {
        SCOPED_TRACE(s.codes.size());
        Bytes expected;
        // The one-shot decoder sets the expected status, whichever it is; damage that still
        // decodes is a valid case too.
        const koz::Lzw12Status status = one_shot_decode(s.codes, s.length, expected);
        failures += status != koz::Lzw12Status::ok;
        // Adding 1 gives a single piece for the whole stream and keeps the length above 0 when the
        // stream is empty.
        for (std::size_t piece : { std::size_t { 1 }, std::size_t { 7 }, s.codes.size() + 1 }) {
            const Decoded got
                = stream_decode(s.codes, s.length, piece_lengths({ "", { piece } }, s.codes.size(), 0), koz::lzw12_decode_room);
            ASSERT_EQ(got.status, status) << piece;
            // This has to come before the comparison, which reads as many expected bytes as were
            // decoded, and only the declared length of them exists.
            ASSERT_LE(got.bytes.size(), s.length) << "never more than the declared length";
            ASSERT_TRUE(std::equal(got.bytes.begin(), got.bytes.end(), expected.begin())) << "the same bytes up to the failure";
            if (status == koz::Lzw12Status::ok) {
                ASSERT_EQ(got.bytes.size(), s.length);
            }
        }
    }
    // Guards the test itself: if nearly all streams still decoded, the comparisons above would say
    // little about failures.
    EXPECT_GT(failures, streams.size() / 2) << "most of the damaged streams are refused";
}

} // namespace
