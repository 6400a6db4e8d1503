// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/communicater/protocol/Messages.h"

#include <gtest/gtest.h>

namespace {

using namespace kestrace::protocol;

// Encodes protocol payloads and decodes them again, without frames or a link. Valid requests and
// poll replies must come back with their fields intact; cut, extended or out-of-range ones must
// give an empty result. The encoders are used to build the bad requests too, so the limits are
// tested where they matter to a receiver, in the decoders.
TEST(Messages, RequestsRoundTrip) {
    OscilloSetRequest set{160, {{0, 4, "D0"}, {17, 16, "AXIS3"}, {0, 32, "W7"}}};
    const auto decodedSet = DecodeOscilloSet(Encode(set));
    ASSERT_TRUE(decodedSet);
    EXPECT_EQ(decodedSet->period, 160);
    ASSERT_EQ(decodedSet->channels.size(), 3u);
    EXPECT_EQ(decodedSet->channels[1].name, "AXIS3");
    EXPECT_EQ(decodedSet->channels[1].objCode, 17);
    EXPECT_EQ(decodedSet->channels[2].dataType, 32u);

    const auto run = DecodeOscilloRun(Encode(OscilloRunRequest{true, 8}));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->run);

    // 123456 does not fit in 16 bits, so a narrower index field would show up here.
    const auto poll = DecodePoll(Encode(PollRequest{123456, 1000}));
    ASSERT_TRUE(poll);
    EXPECT_EQ(poll->fromIndex, 123456u);

    ElemRequest write{1, "X", 15, kNoBit, "ON"};
    const auto w = DecodeElemWrite(EncodeElemWrite(write));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->letters, "X");
    EXPECT_EQ(w->address, 15u);
    EXPECT_EQ(w->value, "ON");
    // A read takes the same structure as a write; here it is enough that the decoder accepts it.
    EXPECT_TRUE(DecodeElemRead(EncodeElemRead(write)));
}

TEST(Messages, EveryTruncationOrExtensionOfARequestIsRejected) {
    const std::vector<std::vector<std::uint8_t>> payloads{
        Encode(OscilloSetRequest{160, {{0, 4, "D0"}, {0, 4, "D1"}}}),
        Encode(OscilloRunRequest{true, 160}),
        Encode(PollRequest{0, 10}),
        EncodeElemWrite(ElemRequest{4, "D", 100, kNoBit, "5"}),
    };
    using Decoder = bool (*)(const std::vector<std::uint8_t>&);
    // Same order as the payloads, since index k pairs them. The lambdas reduce the different
    // optional types to bool so that they fit one function pointer type.
    const Decoder decoders[] = {
        [](const std::vector<std::uint8_t>& p) { return DecodeOscilloSet(p).has_value(); },
        [](const std::vector<std::uint8_t>& p) { return DecodeOscilloRun(p).has_value(); },
        [](const std::vector<std::uint8_t>& p) { return DecodePoll(p).has_value(); },
        [](const std::vector<std::uint8_t>& p) { return DecodeElemWrite(p).has_value(); },
    };
    for (std::size_t k = 0; k < payloads.size(); ++k) {
        // Without this, a decoder that refuses everything would pass the checks below.
        ASSERT_TRUE(decoders[k](payloads[k])) << k;
        for (std::size_t cut = 0; cut < payloads[k].size(); ++cut) {
            const std::vector<std::uint8_t> shorter(payloads[k].begin(), payloads[k].begin() + cut);
            EXPECT_FALSE(decoders[k](shorter)) << k << " cut " << cut;
        }
        auto longer = payloads[k];
        // Even one spare zero byte counts as an error, so a decoder must use up the payload
        // exactly.
        longer.push_back(0);
        EXPECT_FALSE(decoders[k](longer)) << k;
    }
}

TEST(Messages, OutOfRangeFieldsAreRejected) {
    EXPECT_FALSE(DecodeOscilloSet(Encode(OscilloSetRequest{160, {}})));
    // One channel over the limit, each valid by itself, so the count alone is at fault.
    std::vector<ChannelSpec> tooMany(kMaxChannels + 1, ChannelSpec{0, 4, "D0"});
    EXPECT_FALSE(DecodeOscilloSet(Encode(OscilloSetRequest{160, tooMany})));
    EXPECT_FALSE(DecodeOscilloSet(Encode(OscilloSetRequest{160, {{0, 4, ""}}})));
    // The name contains a control character.
    EXPECT_FALSE(DecodeOscilloSet(Encode(OscilloSetRequest{160, {{0, 4, "D\x01"}}})));
    EXPECT_FALSE(DecodePoll(Encode(PollRequest{0, 0})));
    EXPECT_FALSE(DecodePoll(Encode(PollRequest{0, kMaxPollSamples + 1})));
    EXPECT_FALSE(DecodeElemWrite(EncodeElemWrite(ElemRequest{4, "", 1, kNoBit, "1"})));
    EXPECT_FALSE(DecodeElemWrite(EncodeElemWrite(ElemRequest{4, "DDDDD", 1, kNoBit, "1"})));
}

TEST(Messages, PollReplyRoundTripAndLimits) {
    PollReply in;
    in.channels = 3;
    in.flags = kPollMore;
    for (std::uint32_t i = 0; i < 4; ++i) {
        in.indexes.push_back(i + 10);
        // Words are stored sample by sample, one per channel: four samples of three channels give
        // 12 words for 4 indexes.
        in.words.insert(in.words.end(), {i, 0xFFFFu, 0x3F800000u});
    }
    const auto out = DecodePollReply(Encode(in));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->indexes, in.indexes);
    EXPECT_EQ(out->words, in.words);
    EXPECT_EQ(out->flags, kPollMore);

    auto bytes = Encode(in);
    bytes.pop_back();
    EXPECT_FALSE(DecodePollReply(bytes));
    // A reply that carries just a status is no poll reply; ReplyStatus reads the reason from the
    // same bytes.
    EXPECT_FALSE(DecodePollReply(EncodeStatusOnly(ST_NOT_READY)));
    EXPECT_EQ(ReplyStatus(EncodeStatusOnly(ST_NOT_READY)), ST_NOT_READY);
    // A sample takes 4 bytes for its index and 4 per channel, after 5 fixed bytes. For three
    // channels 5 + 1023 * 16 = 16373 fits in 16384, while 1024 samples would need 16389.
    EXPECT_EQ(MaxSamplesPerReply(3), 1023u);
    // With 16 channels a sample takes 68 bytes, so at most 240 samples fit.
    EXPECT_LE(5 + MaxSamplesPerReply(16) * (4 + 4 * 16), 16384u);
}

TEST(Messages, SerialFormatByte) {
    EXPECT_EQ(EncodeSerialFormat(8, 1, 0), 0x88);
    // Changing the last argument from 0 to 2 adds 0x20 to the byte above.
    EXPECT_EQ(EncodeSerialFormat(8, 1, 2), 0xA8);
    EXPECT_EQ(EncodeSerialFormat(7, 2, 1), 0x58);
}

} // namespace
