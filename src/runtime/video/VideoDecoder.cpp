/*
 * Decodes a film ahead of the play clock on one worker thread and hands pictures and sound to
 * other threads through two queues under one mutex. The worker opens the file, then turns packet
 * by packet: it sleeps while a queue is full or the end is reached, and otherwise reads a packet,
 * decodes it and pushes the result. Callers taking pictures or sound, seeking or stopping change
 * the shared state and wake the worker, which alone touches the ffmpeg contexts. The sound format
 * must be set before the start, and the file handle is closed only once the worker has been
 * joined.
 */
#include "runtime/video/VideoDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include "runtime/core/Log.h"
#include "runtime/video/FfmpegLibs.h"

namespace runtime {

namespace {
constexpr int IO_BUFFER = 64 * 1024;
// Sound decoded ahead is bounded too, so a file whose sound runs far ahead
// of its pictures cannot fill the memory.
constexpr double MAX_AUDIO_AHEAD_SECONDS = 2.0;

// Turns a stream timestamp into seconds from the file's start. With a base of 1/90000, a start of
// 126000 and a timestamp of 216000, the result is 90000/90000 = 1.0. A missing timestamp gives -1,
// and one before the start is negative too; both callers raise these to 0.
double seconds(std::int64_t ts, AVRational base, std::int64_t start) {
    if (ts == AV_NOPTS_VALUE) return -1;
    if (start != AV_NOPTS_VALUE) ts -= start;
    return double(ts) * av_q2d(base);
}
}  // namespace

// All the ffmpeg state of one run. It lives on the stack of run(), so only the worker thread uses
// it and none of it needs the mutex.
struct VideoDecoder::Ffmpeg {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // -1 means no such stream; audioIndex stays or goes back to -1 when the film plays silent.
    int videoIndex = -1, audioIndex = -1;
    std::int64_t videoStart = AV_NOPTS_VALUE, audioStart = AV_NOPTS_VALUE;
    AVRational videoBase{1, 1}, audioBase{1, 1};
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Set when a seek is carried out, cleared by the first picture kept afterwards or by the end
    // of the file.
    bool afterSeek = false;
    // Stays set after afterSeek is cleared, as receiveAudio() still cuts sound against it.
    double seekTarget = 0;
    // Used as it is when the file gives no frame rate.
    double frameDuration = 1.0 / 24;
    // Pictures queued since the opening, across seeks; still 0 at the end of the file means that
    // nothing could be shown.
    std::uint64_t decoded = 0;
    // Scratch space for converted sound, kept between calls so that its memory is reused.
    std::vector<std::uint8_t> pcm;

    ~Ffmpeg() {
        if (!ff::api()) return;  // nothing was made
        ff::av_frame_free(&frame);
        ff::av_packet_free(&packet);
        ff::swr_free(&swr);
        ff::sws_freeContext(sws);
        ff::avcodec_free_context(&video);
        ff::avcodec_free_context(&audio);
        ff::avformat_close_input(&format);
        // The buffer is freed through the context, since ffmpeg may have replaced the one handed
        // over in open(). Freeing the context does not free it, so this has to come first.
        if (io) ff::av_freep(&io->buffer);
        ff::avio_context_free(&io);
    }
};

VideoDecoder::VideoDecoder(std::string path, Source source, ReportFn report)
    : _path(std::move(path)), _report(std::move(report)) {
    _growing.store(source == Source::Growing);
}

VideoDecoder::~VideoDecoder() { stop(); }

void VideoDecoder::start() {
    // A second call while a worker exists changes nothing.
    if (_thread.joinable()) return;
    // The file is held from here, not from when the worker gets to it (the
    // film libraries may still be opening): a download that ends meanwhile
    // renames its partial file, and the handle still reads it.
    std::error_code ec;
    // A file that cannot be opened is not reported here: _file stays null and open() reports
    // NotFound from the worker.
    if (!_file && std::filesystem::is_regular_file(_path, ec)) _file = std::fopen(_path.c_str(), "rb");
    _thread = std::thread([this] { run(); });
}

// May be called again, as the destructor does. It must not be called from the report callback,
// which runs on the worker: the thread would then join itself.
void VideoDecoder::stop() {
    {
        // Under the lock: set between the decoder's check and its wait, the
        // flag's wake-up would be lost and the join below would never return.
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping.store(true);
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    // Only after the join, because readPacket() and seekFile() use the handle without a lock.
    if (_file) std::fclose(static_cast<FILE*>(_file));
    _file = nullptr;
}

VideoDecoder::Metadata VideoDecoder::metadata() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _metadata;
}

std::shared_ptr<VideoFrame> VideoDecoder::takeFrameDue(double clock, double ahead, int* dropped) {
    std::shared_ptr<VideoFrame> due;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // For a clock of 1.00, ahead of 0.02 and queued times 0.90, 0.94 and 0.98: 0.90 is taken,
        // but 0.94 is not later than 1.00 - 0.04 = 0.96, so 0.90 is dropped and 0.94 taken. 0.98
        // is later than 0.96, so the loop ends and 0.98 waits for the next call.
        while (!_frames.empty() && _frames.front()->pts <= clock + ahead) {
            if (due) {
                if (dropped) ++*dropped;
                due->release();
                _pool.push_back(std::move(due));
            }
            due = std::move(_frames.front());
            _frames.pop_front();
            // One picture a call, unless the next is late by a whole frame too.
            if (_frames.empty() || _frames.front()->pts > clock - 2 * ahead) break;
        }
    }
    // The queue has room again, which may be what the worker is waiting for.
    if (due) _wake.notify_all();
    return due;
}

// The pointer comes by value, so the caller must move its own in; a copy kept by the caller makes
// the count 2 and the frame is not pooled.
void VideoDecoder::recycle(std::shared_ptr<VideoFrame> frame) {
    // A frame someone else still holds is left to them.
    if (!frame || frame.use_count() > 1) return;
    // The decoder's picture goes back to it at once.
    frame->release();
    std::lock_guard<std::mutex> lock(_mutex);
    // Beyond 10 spare frames the frame is simply freed with the last pointer to it.
    if (_pool.size() < MAX_FRAMES + 2) _pool.push_back(std::move(frame));
}

std::size_t VideoDecoder::queuedFrames() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _frames.size();
}

// Measured to the newest queued picture: with the clock at 2.0 and the last picture at 2.3 the
// result is 0.3. An empty queue, or one wholly behind the clock, gives 0.
double VideoDecoder::bufferedAhead(double clock) const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_frames.empty()) return 0;
    return std::max(0.0, _frames.back()->pts - clock);
}

// Copies across chunk borders until out is full or the queue is empty. When nothing is queued it
// returns 0 and leaves *pts untouched, so the caller must look at the count first.
std::size_t VideoDecoder::readAudio(std::uint8_t* out, std::size_t bytes, double* pts) {
    std::size_t written = 0;
    bool first = true;
    const double bytesPerSecond = double(_audioFormat.rate) * _audioFormat.channels * 2;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        while (written < bytes && !_audio.empty()) {
            AudioChunk& chunk = _audio.front();
            // Only the first chunk sets the position, counting what earlier calls took from it. At
            // 48000 Hz stereo a second is 192000 bytes, so an offset of 19200 in a chunk starting
            // at 5.0 gives 5.1.
            if (first && pts) *pts = chunk.pts + double(chunk.offset) / bytesPerSecond;
            first = false;
            std::size_t n = std::min(bytes - written, chunk.data.size() - chunk.offset);
            std::memcpy(out + written, chunk.data.data() + chunk.offset, n);
            written += n;
            chunk.offset += n;
            // Keeps the count equal to the unread bytes in the queue; the worker's limit on sound
            // decoded ahead is worked out from it.
            _audioBytes -= n;
            if (chunk.offset >= chunk.data.size()) _audio.pop_front();
        }
    }
    if (written) _wake.notify_all();
    return written;
}

// Says only that the queue is empty now, which is also so before the first sound and just after a
// seek. It means the end of the sound only together with endOfFile().
bool VideoDecoder::audioDrained() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _audio.empty();
}

// Only notes the request; the worker empties the queues and moves the file in decodeLoop(). Of
// several requests made before it looks, the last one counts. Old pictures can still be taken
// until then.
void VideoDecoder::seek(double seconds) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _seekRequested = true;
        _seekTo = std::max(0.0, seconds);
    }
    _wake.notify_all();
}

int VideoDecoder::pictureThreads() {
    // A few frame threads: each holds a picture back, and a film still
    // downloading must show what it has.
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
}

// Hands back whatever fread got, even if less than size. At the end of a growing file it looks
// again every 20 ms, and checks _stopping each time so that the join in stop() can finish.
int VideoDecoder::readPacket(void* opaque, std::uint8_t* buf, int size) {
    auto* self = static_cast<VideoDecoder*>(opaque);
    auto* file = static_cast<FILE*>(self->_file);
    for (;;) {
        std::size_t n = std::fread(buf, 1, static_cast<std::size_t>(size), file);
        if (n > 0) {
            const long at = std::ftell(file);
            // Keeps the furthest position read, so a seek backwards does not lower it.
            if (at > self->_bytesLoaded.load()) self->_bytesLoaded.store(at);
            return static_cast<int>(n);
        }
        if (std::ferror(file)) return AVERROR(EIO);
        // At the end of a file still being written: wait for more.
        if (!self->_growing.load() || self->_stopping.load()) return AVERROR_EOF;
        // The end-of-file mark stays on the stream; unless it is cleared, fread may go on
        // returning 0 after new bytes have arrived.
        std::clearerr(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::int64_t VideoDecoder::seekFile(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<VideoDecoder*>(opaque);
    auto* file = static_cast<FILE*>(self->_file);
    // This asks for the size and must not move the file position.
    if (whence & AVSEEK_SIZE) {
        // A growing file has no size yet; once complete its size is read
        // again, as the one seen at the opening was only what had arrived.
        if (self->_growing.load()) return -1;
        std::error_code ec;
        const auto size = std::filesystem::file_size(self->_path, ec);
        // The path may no longer name the file, for instance after a rename, so the last known
        // size is given.
        if (ec) return self->_bytesTotal.load();
        self->_bytesTotal.store(static_cast<std::int64_t>(size));
        return static_cast<std::int64_t>(size);
    }
    // This bit is only a hint from ffmpeg; fseek must see nothing but the plain origin.
    whence &= ~AVSEEK_FORCE;
    if (std::fseek(file, static_cast<long>(offset), whence) != 0) return -1;
    return std::ftell(file);
}

// Sends one report on each path: Opened with true, or the reason with false. Whatever was made
// before a failure stays in ff and is freed by its destructor.
bool VideoDecoder::open(Ffmpeg& ff) {
    if (!ff::api()) {
        report(Report::Invalid);
        return false;
    }
    // ffmpeg's own lines would repeat what the reports say.
    ff::av_log_set_level(AV_LOG_FATAL);
    auto* file = static_cast<FILE*>(_file);
    if (!file) {
        report(Report::NotFound);
        return false;
    }
    // Measures the file and goes back to its start; for a growing file this is only what has
    // arrived so far.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        _bytesTotal.store(std::ftell(file));
        std::fseek(file, 0, SEEK_SET);
    }
    auto* buffer = static_cast<std::uint8_t*>(ff::av_malloc(IO_BUFFER));
    ff.io = ff::avio_alloc_context(buffer, IO_BUFFER, 0, this, &VideoDecoder::readPacket, nullptr, &VideoDecoder::seekFile);
    ff.format = ff::avformat_alloc_context();
    if (!ff.io || !ff.format) {
        // Without a context nothing owns the buffer yet; with one, the destructor of Ffmpeg frees
        // it.
        if (!ff.io) ff::av_free(buffer);
        report(Report::Invalid);
        return false;
    }
    ff.format->pb = ff.io;
    // Tells ffmpeg that the I/O context is ours, so closing the input leaves it for the destructor
    // of Ffmpeg to free.
    ff.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The container's header says what the streams are; reading far into a
    // file still being downloaded would wait for bytes not yet there.
    ff.format->probesize = 512 * 1024;
    ff.format->max_analyze_duration = AV_TIME_BASE / 2;
    if (ff::avformat_open_input(&ff.format, nullptr, nullptr, nullptr) < 0) {
        ff.format = nullptr;  // freed by the failed open
        report(Report::Invalid);
        return false;
    }
    if (ff::avformat_find_stream_info(ff.format, nullptr) < 0) {
        report(Report::Invalid);
        return false;
    }
    const AVCodec* videoCodec = nullptr;
    ff.videoIndex = ff::av_find_best_stream(ff.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (ff.videoIndex < 0 || !videoCodec) {
        report(Report::Invalid);
        return false;
    }
    AVStream* vs = ff.format->streams[ff.videoIndex];
    // Refused before the decoder is opened. pushFrame() checks again, as the size can change
    // within a stream.
    if (vs->codecpar->width <= 0 || vs->codecpar->height <= 0 || vs->codecpar->width > MAX_SIDE ||
        vs->codecpar->height > MAX_SIDE) {
        report(Report::Invalid);
        return false;
    }
    ff.video = ff::avcodec_alloc_context3(videoCodec);
    if (!ff.video || ff::avcodec_parameters_to_context(ff.video, vs->codecpar) < 0) {
        report(Report::Invalid);
        return false;
    }
    // Takes effect only if set before the codec is opened.
    ff.video->thread_count = pictureThreads();
    if (ff::avcodec_open2(ff.video, videoCodec, nullptr) < 0) {
        report(Report::Invalid);
        return false;
    }
    ff.videoBase = vs->time_base;
    // Both streams count from the file's start, so sound and pictures keep
    // the offset the file gives them.
    ff.videoStart = ff.format->start_time == AV_NOPTS_VALUE
                        ? AV_NOPTS_VALUE
                        : ff::av_rescale_q(ff.format->start_time, AVRational{1, AV_TIME_BASE}, vs->time_base);
    AVRational rate = ff::av_guess_frame_rate(ff.format, vs, nullptr);
    // 0 stands for an unknown rate: it goes into the metadata as 0, while frameDuration keeps its
    // default.
    double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (fps > 0) ff.frameDuration = 1.0 / fps;

    if (_wantAudio) {
        const AVCodec* audioCodec = nullptr;
        // Naming the picture stream as related prefers sound that belongs to the same program.
        ff.audioIndex = ff::av_find_best_stream(ff.format, AVMEDIA_TYPE_AUDIO, -1, ff.videoIndex, &audioCodec, 0);
        if (ff.audioIndex >= 0 && audioCodec) {
            AVStream* as = ff.format->streams[ff.audioIndex];
            ff.audio = ff::avcodec_alloc_context3(audioCodec);
            AVChannelLayout outLayout;
            ff::av_channel_layout_default(&outLayout, _audioFormat.channels);
            bool ok = ff.audio && ff::avcodec_parameters_to_context(ff.audio, as->codecpar) >= 0 &&
                      ff::avcodec_open2(ff.audio, audioCodec, nullptr) >= 0 &&
                      ff::swr_alloc_set_opts2(&ff.swr, &outLayout, AV_SAMPLE_FMT_S16, _audioFormat.rate,
                                          &ff.audio->ch_layout, ff.audio->sample_fmt, ff.audio->sample_rate, 0,
                                          nullptr) >= 0 &&
                      ff::swr_init(ff.swr) >= 0;
            ff::av_channel_layout_uninit(&outLayout);
            if (ok) {
                ff.audioBase = as->time_base;
                ff.audioStart = ff.format->start_time == AV_NOPTS_VALUE
                                    ? AV_NOPTS_VALUE
                                    : ff::av_rescale_q(ff.format->start_time, AVRational{1, AV_TIME_BASE}, as->time_base);
            } else {
                // A film whose sound cannot be decoded still shows its pictures.
                logLine("[ VideoDecoder ] the sound of " + _path + " cannot be decoded; playing it silent");
                // Both calls null their pointers, so the destructor can free them again without
                // harm. With audioIndex at -1 the sound stream is also discarded below.
                ff::avcodec_free_context(&ff.audio);
                ff::swr_free(&ff.swr);
                ff.audioIndex = -1;
            }
        } else {
            ff.audioIndex = -1;
        }
    }
    // Other streams are never decoded.
    for (unsigned i = 0; i < ff.format->nb_streams; ++i)
        if (int(i) != ff.videoIndex && int(i) != ff.audioIndex) ff.format->streams[i]->discard = AVDISCARD_ALL;

    ff.packet = ff::av_packet_alloc();
    ff.frame = ff::av_frame_alloc();
    if (!ff.packet || !ff.frame) {
        report(Report::Invalid);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _metadata.width = vs->codecpar->width;
        _metadata.height = vs->codecpar->height;
        _metadata.frameRate = fps;
        _metadata.hasAudio = ff.audioIndex >= 0;
        // The container's duration is in units of AV_TIME_BASE, the stream's in its own time base.
        // If neither is known, the duration stays 0.
        if (ff.format->duration != AV_NOPTS_VALUE) _metadata.duration = double(ff.format->duration) / AV_TIME_BASE;
        else if (vs->duration != AV_NOPTS_VALUE) _metadata.duration = double(vs->duration) * av_q2d(vs->time_base);
    }
    // Sent after the metadata is stored and its lock released, so the callback can call metadata()
    // without locking up on the mutex.
    report(Report::Opened);
    return true;
}

void VideoDecoder::run() {
    Ffmpeg ff;
    if (!open(ff)) return;
    decodeLoop(ff);
}

// Each turn either carries out a seek or reads one packet, so stop and seek requests are seen
// between packets.
void VideoDecoder::decodeLoop(Ffmpeg& ff) {
    while (!_stopping.load()) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // One full queue stops the reading for both, since their packets come from the same
            // file. At 48000 Hz stereo the sound limit is 384000 bytes. The limits are checked
            // before a packet is read, so what it decodes to may pass them a little. After the end
            // of the file only a seek or a stop wakes the worker.
            _wake.wait(lock, [&] {
                return _stopping.load() || _seekRequested ||
                       (!_eof.load() && _frames.size() < MAX_FRAMES &&
                        double(_audioBytes) / (double(_audioFormat.rate) * _audioFormat.channels * 2) <
                            MAX_AUDIO_AHEAD_SECONDS);
            });
            if (_stopping.load()) break;
            if (_seekRequested) {
                _seekRequested = false;
                ff.seekTarget = _seekTo;
                ff.afterSeek = true;
                for (auto& f : _frames) {
                    f->release();
                    _pool.push_back(std::move(f));
                }
                _frames.clear();
                _audio.clear();
                _audioBytes = 0;
                _eof.store(false);
                // The seek below reads the file, which can take long; holding the mutex meanwhile
                // would block the callers that take pictures and sound.
                lock.unlock();
                // Stream -1 makes ffmpeg count in AV_TIME_BASE units from the file's own start
                // time: a target of 12.5 s with a start time of 1400000 gives 13900000.
                const std::int64_t ts = static_cast<std::int64_t>(ff.seekTarget * AV_TIME_BASE) +
                                        (ff.format->start_time != AV_NOPTS_VALUE ? ff.format->start_time : 0);
                ff::av_seek_frame(ff.format, -1, ts, AVSEEK_FLAG_BACKWARD);
                // Drops what the decoders hold from the old position, which would otherwise come
                // out as pictures and sound of the new one.
                ff::avcodec_flush_buffers(ff.video);
                if (ff.audio) ff::avcodec_flush_buffers(ff.audio);
                continue;
            }
        }
        int rc = ff::av_read_frame(ff.format, ff.packet);
        if (rc < 0) {
            // The end, or a file cut short: decode what the decoders still
            // hold, then stop at the last picture.
            ff::avcodec_send_packet(ff.video, nullptr);
            receiveVideo(ff);
            if (ff.audio) {
                ff::avcodec_send_packet(ff.audio, nullptr);
                receiveAudio(ff);
            }
            // A drained decoder takes no more packets until it is flushed.
            ff::avcodec_flush_buffers(ff.video);
            if (ff.audio) ff::avcodec_flush_buffers(ff.audio);
            if (ff.afterSeek) {
                // A seek past the last key frame lands on the end.
                ff.afterSeek = false;
                // No picture reached the target, so the target itself is reported, and before the
                // end-of-file report below.
                report(Report::SeekDone, ff.seekTarget);
            }
            if (rc != AVERROR_EOF) logLine("[ VideoDecoder ] read error in " + _path + ": stopping at the last picture");
            // Set before the report, so a callback that asks endOfFile() gets true.
            _eof.store(true);
            // A file that never gave a picture cannot be played at all.
            report(ff.decoded == 0 ? Report::Invalid : Report::EndOfFile);
            continue;
        }
        if (ff.packet->stream_index == ff.videoIndex) {
            // A damaged packet is skipped; the decoder goes on with the next.
            ff::avcodec_send_packet(ff.video, ff.packet);
            receiveVideo(ff);
        } else if (ff.packet->stream_index == ff.audioIndex && ff.audio) {
            if (ff::avcodec_send_packet(ff.audio, ff.packet) >= 0) receiveAudio(ff);
        }
        ff::av_packet_unref(ff.packet);
    }
}

// One packet can give no picture or several, so this takes them until the decoder has none ready.
// Needing more input, being drained and failing all end the loop alike.
void VideoDecoder::receiveVideo(Ffmpeg& ff) {
    while (ff::avcodec_receive_frame(ff.video, ff.frame) >= 0) {
        pushFrame(ff);
        ff::av_frame_unref(ff.frame);
    }
}

void VideoDecoder::pushFrame(Ffmpeg& ff) {
    AVFrame* src = ff.frame;
    double pts = seconds(src->best_effort_timestamp, ff.videoBase, ff.videoStart);
    if (pts < 0) pts = 0;
    // Half a frame of tolerance keeps the picture nearest the target. With frames of 0.04 s and a
    // target of 10.00, one at 9.96 reaches only 9.98 and is skipped, while one at 9.99 reaches
    // 10.01 and is kept.
    if (ff.afterSeek && pts + ff.frameDuration / 2 < ff.seekTarget) return;  // decoded on the way to the target
    const int w = src->width, h = src->height;
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return;

    std::shared_ptr<VideoFrame> out;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_pool.empty()) {
            out = std::move(_pool.back());
            _pool.pop_back();
        }
    }
    if (!out) out = std::make_shared<VideoFrame>();
    out->pts = pts;
    out->width = w;
    out->height = h;
    // Clears the plane pointers, so that a frame filled by the conversion below is read from its
    // own y, u and v.
    out->release();
    // Rounded up, so an odd height keeps its last chroma row: 5 rows give 3.
    const int ch = (h + 1) / 2;
    const auto fmt = static_cast<AVPixelFormat>(src->format);
    // A negative line size means rows stored bottom up, and the frame has a single pitch for both
    // chroma planes; pictures that do not fit go through the conversion.
    if ((fmt == AV_PIX_FMT_YUV420P || fmt == AV_PIX_FMT_YUVJ420P) && src->linesize[0] > 0 &&
        src->linesize[1] > 0 && src->linesize[1] == src->linesize[2]) {
        // The renderer takes these planes as they are: the frame holds a
        // reference to the decoder's picture instead of a copy.
        AVFrame* held = ff::av_frame_clone(src);
        if (!held) return;
        out->picture = std::shared_ptr<void>(held, [](void* f) {
            auto* frame = static_cast<AVFrame*>(f);
            ff::av_frame_free(&frame);
        });
        // The decoder pads its rows, so the pitch can be larger than the width.
        out->yPitch = held->linesize[0];
        out->uvPitch = held->linesize[1];
        for (int i = 0; i < 3; ++i) out->planes[i] = held->data[i];
    } else {
        out->yPitch = w;
        out->uvPitch = (w + 1) / 2;
        out->y.resize(static_cast<std::size_t>(out->yPitch) * h);
        out->u.resize(static_cast<std::size_t>(out->uvPitch) * ch);
        out->v.resize(static_cast<std::size_t>(out->uvPitch) * ch);
        // Gives the same converter back while size and format stay the same, and otherwise
        // replaces it, so the result must be stored again. The size is not changed, only the pixel
        // format.
        ff.sws = ff::sws_getCachedContext(ff.sws, w, h, fmt, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                      nullptr);
        if (!ff.sws) return;
        std::uint8_t* planes[4] = {out->y.data(), out->u.data(), out->v.data(), nullptr};
        int pitches[4] = {out->yPitch, out->uvPitch, out->uvPitch, 0};
        ff::sws_scale(ff.sws, src->data, src->linesize, 0, h, planes, pitches);
    }
    ++ff.decoded;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _frames.push_back(std::move(out));
    }
    // Reported after the picture is queued and with the mutex free, so the callback can already
    // take it.
    if (ff.afterSeek) {
        ff.afterSeek = false;
        report(Report::SeekDone, pts);
    }
}

void VideoDecoder::receiveAudio(Ffmpeg& ff) {
    const int channels = _audioFormat.channels;
    while (ff::avcodec_receive_frame(ff.audio, ff.frame) >= 0) {
        double pts = seconds(ff.frame->best_effort_timestamp, ff.audioBase, ff.audioStart);
        // An upper bound that includes samples still held in the resampler; the number really
        // written is the result of swr_convert().
        const int outMax = ff::swr_get_out_samples(ff.swr, ff.frame->nb_samples);
        if (outMax > 0) {
            ff.pcm.resize(static_cast<std::size_t>(outMax) * channels * 2);
            std::uint8_t* outPlanes[1] = {ff.pcm.data()};
            const int got = ff::swr_convert(ff.swr, outPlanes, outMax, const_cast<const std::uint8_t**>(ff.frame->extended_data),
                                        ff.frame->nb_samples);
            if (got > 0) {
                const double length = double(got) / _audioFormat.rate;
                if (pts < 0) pts = 0;
                std::size_t skip = 0;
                // Sound before a seek's target is cut off, to the sample.
                if (ff.seekTarget > pts && (ff.afterSeek || pts < ff.seekTarget)) {
                    // The whole piece ends before the target.
                    if (pts + length <= ff.seekTarget) {
                        ff::av_frame_unref(ff.frame);
                        continue;
                    }
                    // Cut to whole samples before multiplying by the sample size, so the channels
                    // stay in step. With a target of 10 and a piece of 1024 stereo samples at
                    // 48000 Hz starting at 9.984375, 750 samples or 3000 bytes are skipped, and
                    // the other 274 start at exactly 10.
                    skip = static_cast<std::size_t>((ff.seekTarget - pts) * _audioFormat.rate) * channels * 2;
                    pts = ff.seekTarget;
                }
                const std::size_t bytes = static_cast<std::size_t>(got) * channels * 2;
                if (skip < bytes) {
                    AudioChunk chunk{pts, std::vector<std::uint8_t>(ff.pcm.begin() + static_cast<long>(skip),
                                                                    ff.pcm.begin() + static_cast<long>(bytes))};
                    // Only the push needs the lock; decoding and copying are done before it, so
                    // the sound callback waits as little as possible.
                    std::lock_guard<std::mutex> lock(_mutex);
                    _audioBytes += chunk.data.size();
                    _audio.push_back(std::move(chunk));
                }
            }
        }
        ff::av_frame_unref(ff.frame);
    }
}

}  // namespace runtime
