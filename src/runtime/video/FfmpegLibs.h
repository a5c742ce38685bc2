#pragma once
// The film libraries (ffmpeg's) are opened the first time a film is, not
// at start-up: mapped, they and what they pull in are a tenth of the app's
// resident memory, and most runs never play a film. The decoder calls them
// through ff::name(...), with the signatures of their own headers.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Each function the decoder calls, with the library it lives in.
#define PIVVORA_FFMPEG_FUNCTIONS(X)                                                                        \
    X(avutil, av_channel_layout_default) X(avutil, av_channel_layout_uninit) X(avutil, av_frame_alloc)     \
    X(avutil, av_frame_clone) X(avutil, av_frame_free) X(avutil, av_frame_unref) X(avutil, av_free)        \
    X(avutil, av_freep) X(avutil, av_log_set_level) X(avutil, av_malloc) X(avutil, av_rescale_q)           \
    X(avcodec, av_packet_alloc) X(avcodec, av_packet_free) X(avcodec, av_packet_unref)                     \
    X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_flush_buffers) X(avcodec, avcodec_free_context)  \
    X(avcodec, avcodec_open2) X(avcodec, avcodec_parameters_to_context) X(avcodec, avcodec_receive_frame)  \
    X(avcodec, avcodec_send_packet) X(avformat, av_find_best_stream) X(avformat, av_guess_frame_rate)      \
    X(avformat, av_read_frame) X(avformat, av_seek_frame) X(avformat, avformat_alloc_context)              \
    X(avformat, avformat_close_input) X(avformat, avformat_find_stream_info)                               \
    X(avformat, avformat_open_input) X(avformat, avio_alloc_context) X(avformat, avio_context_free)        \
    X(swresample, swr_alloc_set_opts2) X(swresample, swr_convert) X(swresample, swr_free)                  \
    X(swresample, swr_get_out_samples) X(swresample, swr_init) X(swscale, sws_freeContext)                 \
    X(swscale, sws_getCachedContext) X(swscale, sws_scale)

namespace runtime::ff {

struct Api {
#define PIVVORA_FFMPEG_POINTER(lib, name) decltype(&::name) name = nullptr;
    PIVVORA_FFMPEG_FUNCTIONS(PIVVORA_FFMPEG_POINTER)
#undef PIVVORA_FFMPEG_POINTER
};

// The functions, the libraries opened on the first call (thread-safe);
// nullptr when a library or a function is missing.
const Api* api();

// Calls are made only after api() answered.
#define PIVVORA_FFMPEG_FORWARD(lib, name)                          \
    template <class... Args>                                       \
    inline auto name(Args&&... args) {                             \
        return api()->name(static_cast<Args&&>(args)...);          \
    }
PIVVORA_FFMPEG_FUNCTIONS(PIVVORA_FFMPEG_FORWARD)
#undef PIVVORA_FFMPEG_FORWARD

}  // namespace runtime::ff
