// A sound in the output format (interleaved stereo, 16-bit, 48 kHz), decoded
// from a WAV file. Loaded as the content asset kind "clip".
// Short clips (effects) are decoded once at load and held: a mono one (every
// effect) at the output rate but mono, half the bytes, made stereo while a
// play holds it. Long ones read
// from a file (music, one per environment) keep only their format and
// length: their samples are decoded from the file when a play asks for them
// and freed once nothing plays them and another long clip has been decoded
// since, so one environment's music is in memory at a time, not all five.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace up {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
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

    // Clips read from a file and longer than this (seconds in the output
    // format) are decoded on demand (see above). 2 s: every effect is under
    // half a second and stays held; music loops run 7-10 s (~1.9 MB decoded).
    static constexpr float kOnDemandSeconds = 2.0f;

    const std::string& Name() const { return name_; }
    std::size_t Frames() const { return frames_; }  // in the output format, kept or not
    // Bytes of the output-format samples: 0 when samples are not kept.
    std::size_t Bytes() const { return playable_ ? frames_ * std::size_t(kFrameBytes) : 0; }
    float Length() const { return float(double(Frames()) / kRate); }  // seconds
    int SourceRate() const { return sourceRate_; }
    int SourceChannels() const { return sourceChannels_; }

    // Byte offset of the sample frame nearest to `seconds` into the clip, always a
    // multiple of kFrameBytes. 0 for negative or NaN times; Bytes() (nothing left
    // to play) at or past the end.
    std::size_t OffsetForTime(float seconds) const;

    // The output-format samples (never null). Shared so that a voice still
    // playing keeps them alive after the clip itself is released; a mono
    // clip's are a copy that lives only while someone holds it.
    // Empty (and Bytes() 0, so nothing plays) while samples are not kept.
    // An on-demand clip decodes its file here when its samples are not in
    // memory; a file that no longer decodes to the clip's length (changed
    // since the load, gone) logs once and gives an empty vector.
    std::shared_ptr<const std::vector<std::int16_t>> Samples() const;
    // The decode Samples() would do, for a worker thread: a job that reads
    // and converts the file of an on-demand clip whose samples are not in
    // memory (it holds copies of what it needs, not the clip), or an empty
    // function when there is nothing to decode (held, resident, or failed).
    std::function<std::vector<std::int16_t>()> DecodeJob() const;
    // What such a job gave, kept as Samples() keeps its decode; empty
    // samples mean the file no longer decodes, and it is not read again.
    // Same thread as Samples().
    std::shared_ptr<const std::vector<std::int16_t>> AdoptDecoded(std::vector<std::int16_t> decoded) const;
    // Whether the samples are decoded on demand / in memory now.
    bool OnDemand() const { return !sourcePath_.empty(); }
    bool Resident() const { return samples_ || mono_ || !decoded_.expired(); }
    // Bytes of samples the clip keeps alive now: the held ones, and the
    // output-format copy still in use, if any (a play of a mono clip, a
    // decoded on-demand clip).
    std::size_t HeldBytes() const;

    // Whether clips keep their samples (default true). A run with no audio
    // device (headless) turns it off before content loads: clips then keep
    // their name, format and length but no samples.
    static void SetKeepSamples(bool keep);
    static bool keepsSamples();

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Make(const std::string& name, const std::int16_t* samples, std::size_t frames,
                                           int channels, int rate);
    struct WavImage;  // a parsed WAV file: format and where its samples lie
    static bool ParseWav(const std::vector<std::uint8_t>& bytes, WavImage& out, std::string& error);
    // The clip of a parsed WAV image; on demand when long and read from `path`.
    static std::shared_ptr<AudioClip> FromWav(const std::string& name, const WavImage& wav, const std::string& path);
    static std::shared_ptr<AudioClip> FromFileBytes(const std::string& path, const std::string& name,
                                                    const std::vector<std::uint8_t>& bytes, std::string& error);
    static std::vector<std::int16_t> DecodeFile(const std::string& path, int channels, int rate, std::size_t frames,
                                                const std::string& name);

    std::string name_;
    std::size_t frames_ = 0;
    bool playable_ = false;  // samples were kept at load (now or on demand)
    std::shared_ptr<const std::vector<std::int16_t>> samples_;  // held stereo samples; null when on demand or mono
    std::shared_ptr<const std::vector<std::int16_t>> mono_;     // held mono samples at the output rate, or null
    std::string sourcePath_;                                     // on demand: the WAV file
    // On demand: the last decode; a mono clip: its output-format copy while one is in use.
    mutable std::weak_ptr<const std::vector<std::int16_t>> decoded_;
    mutable bool sourceFailed_ = false;  // on demand: the file did not decode; not read again
    int sourceRate_ = kRate;
    int sourceChannels_ = kChannels;
};

}  // namespace up
