// A sound held in memory in the output format (interleaved stereo, 16-bit,
// 48 kHz), decoded once from a WAV file. Loaded as the content asset kind "clip".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace up {

class AudioClip {
public:
    static constexpr const char* kAssetKind = "clip";
    // The output format every clip is converted to; AudioDevice opens the mixer with it.
    static constexpr int kRate = 48000;   // frames per second
    static constexpr int kChannels = 2;   // interleaved left, right
    static constexpr int kFrameBytes = kChannels * int(sizeof(std::int16_t));

    // content/audio/<name>.wav under `contentDir`. Null and `error` set when the
    // name is unusable or the file is missing or not a 16-bit PCM WAV.
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& contentDir, const std::string& name,
                                                std::string& error);
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path, const std::string& name, std::string& error);
    // Decodes a whole WAV file image: 16-bit PCM, mono or stereo, any rate from 1 Hz to 384 kHz.
    static std::shared_ptr<AudioClip> FromWavBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                                   std::string& error);
    // Interleaved 16-bit samples with 1 or 2 channels at `rate` Hz, converted to the output format.
    static std::shared_ptr<AudioClip> FromSamples(const std::string& name, const std::vector<std::int16_t>& samples,
                                                  int channels, int rate);

    const std::string& Name() const { return name_; }
    std::size_t Frames() const { return frames_; }  // in the output format, kept or not
    std::size_t Bytes() const { return samples_->size() * sizeof(std::int16_t); }
    float Length() const { return float(double(Frames()) / kRate); }  // seconds
    int SourceRate() const { return sourceRate_; }
    int SourceChannels() const { return sourceChannels_; }

    // Byte offset of the sample frame nearest to `seconds` into the clip, always a
    // multiple of kFrameBytes. 0 for negative or NaN times; Bytes() (nothing left
    // to play) at or past the end.
    std::size_t OffsetForTime(float seconds) const;

    // The output-format samples. Shared so that a voice still playing keeps them
    // alive after the clip itself is released.
    // Empty (and Bytes() 0, so nothing plays) while samples are not kept.
    const std::shared_ptr<const std::vector<std::int16_t>>& Samples() const { return samples_; }

    // Whether clips keep their samples (default true). A run with no audio
    // device (headless) turns it off before content loads: clips then keep
    // their name, format and length but no samples.
    static void SetKeepSamples(bool keep);
    static bool keepsSamples();

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Make(const std::string& name, const std::int16_t* samples, std::size_t frames,
                                           int channels, int rate);

    std::string name_;
    std::size_t frames_ = 0;
    std::shared_ptr<const std::vector<std::int16_t>> samples_;  // never null
    int sourceRate_ = kRate;
    int sourceChannels_ = kChannels;
};

}  // namespace up
