/*
 * Loads 16-bit PCM WAV clips and hands out their samples as interleaved stereo at the output rate.
 * ParseWav locates the samples in a file image, then FromWav decides how the clip is held: short
 * mono as one channel, short stereo ready to play, and long clips from a file as just a path.
 * Samples() produces the output format from whichever form is held, decoding a long clip's file
 * when needed. That decode can also run elsewhere by passing the result of DecodeJob to
 * AdoptDecoded. Decoded copies are held weakly by the clip, with one shared slot keeping the
 * latest long one alive.
 */
#include "platform/audio/AudioClip.h"

#include "platform/content/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace up {

namespace {

// Highest source rate ParseWav accepts, in frames per second; it also keeps the later conversion
// of the rate to int lossless.
constexpr int kMaxSourceRate = 384000;

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Shared by the whole process and read while a clip is being made, so a change affects clips
// created afterwards and leaves existing ones as they are.
bool g_keepSamples = true;

// Frames of `frames` source frames at `rate` once resampled to the output rate.
std::size_t OutputFrames(std::size_t frames, int rate) {
    if (frames == 0) return 0;
    // A source at half the output rate doubles its length: 100 frames become 200. A non-empty clip
    // keeps at least one frame even when rounding would give none.
    return std::max<std::size_t>(1, std::size_t(std::llround(double(frames) * AudioClip::kRate / double(rate))));
}

// Linear-interpolation resampling of interleaved 16-bit frames to the output
// rate, into `outChannels` channels: 2 (the output format) duplicates a mono
// source to both, 1 keeps a mono source mono. Good enough for short
// interface clips.
std::vector<std::int16_t> Resample(const std::int16_t* src, std::size_t frames, int channels, int rate,
                                   int outChannels) {
    // Also keeps frames - 1 below from wrapping around on an empty source.
    if (frames == 0) return {};
    std::size_t outFrames = OutputFrames(frames, rate);
    std::vector<std::int16_t> out(outFrames * std::size_t(outChannels));
    // At half the output rate the step is 0.5, so output frame 3 sits at source position 1.5 and
    // is the average of source frames 1 and 2.
    double step = double(rate) / AudioClip::kRate;  // source frames per output frame
    for (std::size_t j = 0; j < outFrames; ++j) {
        double pos = double(j) * step;
        // Rounding the length up can place the last positions beyond the final source frame. Both
        // indices are then clamped to that frame, so a equals b below and the last sample is held
        // whatever frac is.
        std::size_t i0 = std::min(frames - 1, std::size_t(pos));
        std::size_t i1 = std::min(frames - 1, i0 + 1);
        double frac = pos - double(i0);
        for (int c = 0; c < outChannels; ++c) {
            int sc = channels == 1 ? 0 : c;
            double a = src[i0 * std::size_t(channels) + std::size_t(sc)];
            double b = src[i1 * std::size_t(channels) + std::size_t(sc)];
            out[j * std::size_t(outChannels) + std::size_t(c)] =
                std::int16_t(std::clamp(std::lround(a + (b - a) * frac), -32768L, 32767L));
        }
    }
    return out;
}

std::vector<std::int16_t> ToOutputFormat(const std::int16_t* src, std::size_t frames, int channels, int rate) {
    return Resample(src, frames, channels, rate, AudioClip::kChannels);
}

// Mono samples at the output rate in the output format: each one to both channels.
std::vector<std::int16_t> MonoToStereo(const std::vector<std::int16_t>& mono) {
    std::vector<std::int16_t> out(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) out[2 * i] = out[2 * i + 1] = mono[i];
    return out;
}

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    if (ReadWholeFile(path, out)) return true;
    error = "cannot open " + path;
    return false;
}

bool ValidAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    // No ".." path element: assets stay inside the content folder.
    std::size_t start = 0;
    // The loop runs while start equals the size too, so that a trailing slash yields an empty last
    // part: "ui/" splits into "ui" and "" and is refused, as is "a//b".
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void AudioClip::SetKeepSamples(bool keep) { g_keepSamples = keep; }
bool AudioClip::keepsSamples() { return g_keepSamples; }

namespace {

// One shared empty buffer, so that callers of Samples() get a valid pointer to an empty vector
// when there is nothing to play, instead of null.
const std::shared_ptr<const std::vector<std::int16_t>>& NoSamples() {
    static const auto none = std::make_shared<const std::vector<std::int16_t>>();
    return none;
}

// The samples of the long clip decoded last: held until the next long clip
// decodes, so that a loop stopped and started again (every level restarts
// the music) does not decode its file each time.
std::shared_ptr<const std::vector<std::int16_t>>& LastOnDemand() {
    // A single slot for all clips: storing a new long clip releases the previous buffer, which is
    // freed once no player still holds it.
    static std::shared_ptr<const std::vector<std::int16_t>> last;
    return last;
}

}  // namespace

// A view into the bytes given to ParseWav, not a copy: data is valid only while that vector lives
// unchanged.
struct AudioClip::WavImage {
    int channels = 0;
    int rate = 0;
    const std::uint8_t* data = nullptr;  // little-endian 16-bit samples, interleaved
    std::size_t frames = 0;

    // Interleaved source samples in host order.
    std::vector<std::int16_t> Samples() const {
        std::vector<std::int16_t> out(frames * std::size_t(channels));
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::int16_t(U16(data + 2 * i));
        return out;
    }
};

// Reads the format and finds the samples of a whole WAV file image.
bool AudioClip::ParseWav(const std::vector<std::uint8_t>& bytes, WavImage& out, std::string& error) {
    const std::uint8_t* b = bytes.data();
    std::size_t size = bytes.size();
    // The size test comes first so that the comparisons stay within the 12-byte header.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    bool haveFormat = false;
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    std::size_t pos = 12;
    // Walks the chunks, each an 8-byte header (4-byte tag, 4-byte size) followed by its body.
    // Unknown chunks are stepped over.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = b + pos;
        std::size_t chunkSize = U32(chunk + 4);
        std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16 of the body, so a shorter chunk is refused
            // before they are touched.
            if (chunkSize < 16 || body + chunkSize > size) {
                error = "broken fmt chunk";
                return false;
            }
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            blockAlign = U16(b + body + 12);
            bits = U16(b + body + 14);
            // The sub-format begins at byte 24 of the body, and its first two bytes carry the
            // plain format tag. The size test makes sure they are inside the chunk.
            if (format == 0xFFFE && chunkSize >= 40) format = U16(b + body + 24);  // extensible: sub-format tag
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (body + chunkSize > size) {
                error = "data chunk claims " + std::to_string(chunkSize) + " bytes but only " +
                        std::to_string(size - body) + " follow (truncated file)";
                return false;
            }
            data = b + body;
            dataBytes = chunkSize;
            // The search ends at the first data chunk, so the fmt chunk has to come before it;
            // otherwise the file is refused with "no fmt chunk".
            break;
        }
        // A 5-byte body is followed by one pad byte, so the next chunk starts 6 bytes after the
        // body's start.
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) {
        error = "no fmt chunk";
        return false;
    }
    if (format != 1 || bits != 16) {
        error = "unsupported sample format (format tag " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits): only 16-bit PCM is read";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels: only mono and stereo are read";
        return false;
    }
    // A zero rate would be a divisor in OutputFrames, and the block size is the divisor below.
    // Requiring 2 bytes per frame for mono and 4 for stereo rules out zero and padded layouts.
    if (rate == 0 || rate > std::uint32_t(kMaxSourceRate) || blockAlign != channels * 2) {
        error = "inconsistent fmt chunk (rate " + std::to_string(rate) + ", block " + std::to_string(blockAlign) + ")";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    out.channels = channels;
    out.rate = int(rate);
    out.data = data;
    // Stereo has 4 bytes per frame, so 10 data bytes give 2 frames.
    out.frames = dataBytes / std::size_t(blockAlign);  // a trailing partial frame is dropped
    if (out.frames == 0) {
        error = "no samples";
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, const std::vector<std::int16_t>& samples,
                                                  int channels, int rate) {
    UPSHIFT_ASSERT((channels == 1 || channels == 2) && rate > 0, "AudioClip::FromSamples: 1 or 2 channels, rate > 0");
    // The division drops an unpaired last sample of a stereo source.
    return Make(name, samples.data(), samples.size() / std::size_t(channels), channels, rate);
}

// `samples` may be null when samples are not kept: only the length is worked out.
std::shared_ptr<AudioClip> AudioClip::Make(const std::string& name, const std::int16_t* samples, std::size_t frames,
                                           int channels, int rate) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = name;
    clip->sourceChannels_ = channels;
    clip->sourceRate_ = rate;
    clip->frames_ = OutputFrames(frames, rate);
    clip->playable_ = g_keepSamples && clip->frames_ > 0;
    // Mono is kept as one channel, at half the memory of the output format, and Samples() doubles
    // it on request. Without kept samples the source pointer is not read, so it may be null.
    if (!g_keepSamples)
        clip->samples_ = NoSamples();
    else if (channels == 1)
        clip->mono_ = std::make_shared<const std::vector<std::int16_t>>(Resample(samples, frames, 1, rate, 1));
    else
        clip->samples_ = std::make_shared<const std::vector<std::int16_t>>(ToOutputFormat(samples, frames, 2, rate));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const WavImage& wav, const std::string& path) {
    // Checked before anything is decoded: the length comes from the frame count alone, so the
    // sample data is not converted.
    if (!g_keepSamples) return Make(name, nullptr, wav.frames, wav.channels, wav.rate);
    std::size_t outFrames = OutputFrames(wav.frames, wav.rate);
    // The limit is compared in output frames, so it means seconds whatever the source rate. A clip
    // without a path is decoded now however long it is, since there would be no file to read
    // again.
    if (path.empty() || double(outFrames) <= double(kOnDemandSeconds) * kRate) {
        std::vector<std::int16_t> samples = wav.Samples();
        return FromSamples(name, samples, wav.channels, wav.rate);
    }
    // Neither samples_ nor mono_ is set, which is what sends Samples() on to the file. The
    // channels, rate and length stored here are later compared by DecodeFile with what the file
    // then holds.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = name;
    clip->sourceChannels_ = wav.channels;
    clip->sourceRate_ = wav.rate;
    clip->frames_ = outFrames;
    clip->playable_ = true;
    clip->sourcePath_ = path;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                                   std::string& error) {
    WavImage wav;
    // The empty path tells FromWav that there is no file to return to; bytes need not outlive this
    // call.
    return ParseWav(bytes, wav, error) ? FromWav(name, wav, "") : nullptr;
}

// Tries the cheapest source first: samples held for good, then a decoded copy still in use, then
// the mono samples doubled, and last the file. That last step reads and resamples on the calling
// thread, which DecodeJob lets a caller avoid.
std::shared_ptr<const std::vector<std::int16_t>> AudioClip::Samples() const {
    if (samples_) return samples_;
    if (auto held = decoded_.lock()) return held;
    if (mono_) {  // not LastOnDemand: a mono clip's stereo copy lives only while it plays
        auto stereo = std::make_shared<const std::vector<std::int16_t>>(MonoToStereo(*mono_));
        decoded_ = stereo;
        return stereo;
    }
    // After one failure the file is not tried again by this clip, so a missing file does not cost
    // a read at each start.
    if (sourceFailed_) return NoSamples();
    return AdoptDecoded(DecodeFile(sourcePath_, sourceChannels_, sourceRate_, frames_, name_));
}

std::function<std::vector<std::int16_t>()> AudioClip::DecodeJob() const {
    if (!OnDemand() || Resident() || sourceFailed_ || !playable_) return {};
    // The job captures copies of the fields and not the clip itself, so it may outlive the clip
    // and run on another thread. Its result has to be given to AdoptDecoded; an empty function
    // means there is nothing to decode.
    return [path = sourcePath_, channels = sourceChannels_, rate = sourceRate_, frames = frames_, name = name_] {
        return DecodeFile(path, channels, rate, frames, name);
    };
}

std::shared_ptr<const std::vector<std::int16_t>> AudioClip::AdoptDecoded(std::vector<std::int16_t> decoded) const {
    // An empty result is how DecodeFile reports failure. Remembering it keeps the clip silent, and
    // DecodeJob then offers no further job.
    if (decoded.empty()) {
        sourceFailed_ = true;
        return NoSamples();
    }
    auto held = std::make_shared<const std::vector<std::int16_t>>(std::move(decoded));
    // The clip's own reference is weak, so the slot below is what keeps the buffer alive between
    // plays. These fields are written without a lock, so calls to this and to Samples() must not
    // overlap.
    decoded_ = held;
    LastOnDemand() = held;
    return held;
}

// An on-demand clip's file decoded again; empty, with the reason logged once,
// when it no longer matches what was loaded (`channels`, `rate` and the
// output length `frames`). Reads nothing but its arguments: any thread.
std::vector<std::int16_t> AudioClip::DecodeFile(const std::string& path, int channels, int rate, std::size_t frames,
                                                const std::string& name) {
    // Declared outside the condition because wav points into these bytes until the conversion
    // below has finished.
    std::vector<std::uint8_t> bytes;
    std::string error;
    WavImage wav;
    if (ReadBytes(path, bytes, error) && ParseWav(bytes, wav, error)) {
        // Positions and sizes already worked out from the clip's length stay valid only if the new
        // decode has the same number of output frames; a file edited meanwhile is therefore
        // refused.
        if (wav.channels == channels && wav.rate == rate && OutputFrames(wav.frames, wav.rate) == frames)
            return ToOutputFormat(wav.Samples().data(), wav.frames, wav.channels, wav.rate);
        error = "its format or length changed since the content loaded";
    }
    Log::ErrorOnce("clip.source:" + path,
                   "audio: " + path + ": " + error + "; clip \"" + name + "\" stays silent until the content reloads");
    return {};
}

std::shared_ptr<AudioClip> AudioClip::FromFileBytes(const std::string& path, const std::string& name,
                                                    const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string why;
    WavImage wav;
    // Passing the path on is what allows a long clip to be left undecoded and read again later.
    if (ParseWav(bytes, wav, why)) return FromWav(name, wav, path);
    error = path + ": " + why;
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, const std::string& name, std::string& error) {
    std::vector<std::uint8_t> bytes;
    return ReadBytes(path, bytes, error) ? FromFileBytes(path, name, bytes, error) : nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& contentDir, const std::string& name,
                                                std::string& error) {
    // Checked before the path is put together. "ui/click" passes and leads to audio/ui/click.wav
    // under the content folder, while "../click" is refused.
    if (!ValidAssetName(name)) {
        error = "clip name \"" + name + "\" is not a relative name inside content/audio";
        return nullptr;
    }
    // Decoding and resampling is most of a clip's cost: a reload keeps the
    // clips whose files did not change (by their time and size without
    // reading them, else by their bytes).
    std::string path = contentDir + "/audio/" + name + ".wav";
    ContentStore& store = ContentStore::Current();
    if (auto kept = store.Unchanged<AudioClip>(path)) return kept;
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(path, bytes, error)) return nullptr;
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto kept = store.Unchanged<AudioClip>(path, view)) return kept;
    auto clip = FromFileBytes(path, name, bytes, error);
    // A clip that failed to parse is not remembered, so the next load tries its file again.
    if (clip) store.Remember(path, clip, view);
    return clip;
}

// Counts the samples in memory at this moment, including a decoded copy that someone still holds.
// A mono clip of 1000 output frames takes 2000 bytes, and 6000 while its 4000-byte stereo copy is
// alive.
std::size_t AudioClip::HeldBytes() const {
    std::size_t bytes = (samples_ ? samples_->size() : 0) + (mono_ ? mono_->size() : 0);
    if (auto decoded = decoded_.lock()) bytes += decoded->size();
    return bytes * sizeof(std::int16_t);
}

std::size_t AudioClip::OffsetForTime(float seconds) const {
    // Written as a negated comparison so that NaN, as well as zero and negative times, gives the
    // start of the clip.
    if (!(seconds > 0.0f)) return 0;
    // Rounded to a whole frame before scaling to bytes, so the offset cannot fall between the two
    // channels of a frame.
    double frame = std::round(double(seconds) * kRate);
    // Compared as double before the conversion to an integer, so a huge or infinite time ends at
    // the clip's length instead of overflowing.
    if (frame >= double(Frames())) return Bytes();
    return std::size_t(frame) * kFrameBytes;
}

}  // namespace up
