/*
 * Serves interleaved samples from IMA4 packets that stay compressed in memory. Open checks the
 * description and packet table against the audio bytes before it builds a stream. ReadFrames then
 * maps its position, shifted by the priming frames, to a packet, has DecodePacketAt unpack that
 * packet for all channels, and copies out the part that was asked for.
 */
#include "App/Sound/Ima4Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "App/Sound/CafFile.h"
#include "App/Sound/Ima4Decoder.h"

namespace {

bool CheckLayout(const CafFile& caf, int64_t packets, std::string& error) {
    const CafDescription& desc = caf.Description();
    if (desc.framesPerPacket != Ima4Decoder::kFramesPerPacket ||
        desc.bytesPerPacket != Ima4Decoder::kPacketBytes * desc.channelsPerFrame) {
        error = "IMA4 description with the wrong packet layout";
        return false;
    }
    if (caf.AudioSize() % desc.bytesPerPacket != 0) {
        error = "IMA4 audio data ends inside a packet";
        return false;
    }
    const CafPacketTable& pakt = caf.PacketTable();
    int64_t framesHeld = packets * Ima4Decoder::kFramesPerPacket;
    // The tests run in this order so that the subtraction cannot go below zero: validFrames is
    // already known to fit. Two packets hold 128 frames, so 100 valid frames leave room for at
    // most 28 priming frames.
    if (pakt.present && (pakt.packetCount > packets || pakt.validFrames > framesHeld ||
                         pakt.primingFrames > framesHeld - pakt.validFrames)) {
        error = "IMA4 packet table claims more audio than the file holds";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Ima4Stream> Ima4Stream::Open(const CafFile& caf, FileDataPtr file, std::string& error) {
    const CafDescription& desc = caf.Description();
    int64_t packets = desc.bytesPerPacket ? static_cast<int64_t>(caf.AudioSize() / desc.bytesPerPacket) : 0;
    if (!CheckLayout(caf, packets, error)) return nullptr;
    std::unique_ptr<Ima4Stream> stream(new Ima4Stream());
    stream->channels_ = static_cast<int>(desc.channelsPerFrame);
    stream->sampleRate_ = static_cast<int>(std::lround(desc.sampleRate));
    stream->packetCount_ = packets;
    const CafPacketTable& pakt = caf.PacketTable();
    stream->primingFrames_ = pakt.present ? pakt.primingFrames : 0;
    stream->frameCount_ = pakt.present ? pakt.validFrames : packets * Ima4Decoder::kFramesPerPacket;
    // This pointer leads into the file's bytes, so it is taken before the file is moved away, and
    // file_ must be held as long as the stream reads through it.
    stream->audio_ = reinterpret_cast<const uint8_t*>(file->data()) + caf.AudioOffset();
    stream->file_ = std::move(file);
    stream->packetSamples_.resize(static_cast<size_t>(Ima4Decoder::kFramesPerPacket) * stream->channels_);
    return stream;
}

void Ima4Stream::DecodePacketAt(int64_t packet) {
    // Reads that end inside a packet come back to it on the next call, so the last decoded packet
    // is kept. The initial -1 matches no packet.
    if (packet == decodedPacket_) return;
    const uint8_t* bytes = audio_ + packet * Ima4Decoder::kPacketBytes * channels_;
    for (int channel = 0; channel < channels_; ++channel) {
        Ima4Decoder::DecodePacket(bytes + channel * Ima4Decoder::kPacketBytes,
                                  packetSamples_.data() + channel, channels_);
    }
    decodedPacket_ = packet;
}

int Ima4Stream::ReadFrames(int16_t* out, int maxFrames) {
    int written = 0;
    while (written < maxFrames && position_ < frameCount_) {
        // With 100 priming frames, position 0 is file frame 100: packet 1, offset 36. The first
        // copy then takes at most 64 - 36 = 28 frames, and the loop goes on with packet 2.
        int64_t fileFrame = primingFrames_ + position_;
        int64_t packet = fileFrame / Ima4Decoder::kFramesPerPacket;
        int offset = static_cast<int>(fileFrame % Ima4Decoder::kFramesPerPacket);
        if (packet >= packetCount_) break;
        DecodePacketAt(packet);
        int64_t wanted = std::min<int64_t>(maxFrames - written, frameCount_ - position_);
        int take = static_cast<int>(std::min<int64_t>(wanted, Ima4Decoder::kFramesPerPacket - offset));
        std::memcpy(out + static_cast<size_t>(written) * channels_,
                    packetSamples_.data() + offset * channels_, sizeof(int16_t) * take * channels_);
        written += take;
        position_ += take;
    }
    return written;
}

bool Ima4Stream::Rewind() {
    // The decoded packet may stay, because it is looked up by its number and not by the read
    // position.
    position_ = 0;
    return true;
}
