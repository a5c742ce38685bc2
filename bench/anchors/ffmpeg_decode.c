/* The film decoding anchor: a plain C program, linked with libavformat and
 * libavcodec alone (and the libavutil they stand on), that decodes every
 * picture and every sound frame of FILE with THREADS decoding threads for
 * the pictures, as a player's decoder does, and prints the seconds its own
 * decoding took (from opening the file to the last frame out, so the
 * program's start-up is not counted), the pictures and the sound frames.
 *   anchor_ffmpeg_decode FILE THREADS
 * Exit status 1 when the file cannot be opened or holds no picture. */
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static AVCodecContext* open_decoder(AVFormatContext* format, int index, int threads) {
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : NULL;
    if (!context) return NULL;
    if (avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0) {
        avcodec_free_context(&context);
        return NULL;
    }
    if (threads > 0) context->thread_count = threads;
    if (avcodec_open2(context, codec, NULL) < 0) avcodec_free_context(&context);
    return context;
}

static long drain(AVCodecContext* context, AVFrame* frame) {
    long n = 0;
    while (avcodec_receive_frame(context, frame) >= 0) {
        ++n;
        av_frame_unref(frame);
    }
    return n;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s FILE THREADS\n", argv[0]);
        return 2;
    }
    const int threads = atoi(argv[2]);
    av_log_set_level(AV_LOG_FATAL);
    const double start = now();
    AVFormatContext* format = NULL;
    if (avformat_open_input(&format, argv[1], NULL, NULL) < 0) return 1;
    if (avformat_find_stream_info(format, NULL) < 0) return 1;
    const int video_index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, NULL, 0);
    if (video_index < 0) return 1;
    const int audio_index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video_index, NULL, 0);
    AVCodecContext* video = open_decoder(format, video_index, threads);
    AVCodecContext* audio = audio_index >= 0 ? open_decoder(format, audio_index, 1) : NULL;
    if (!video) return 1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    long pictures = 0, sounds = 0;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video_index) {
            avcodec_send_packet(video, packet);
            pictures += drain(video, frame);
        } else if (audio && packet->stream_index == audio_index) {
            if (avcodec_send_packet(audio, packet) >= 0) sounds += drain(audio, frame);
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(video, NULL);
    pictures += drain(video, frame);
    if (audio) {
        avcodec_send_packet(audio, NULL);
        sounds += drain(audio, frame);
    }
    const double seconds = now() - start;
    printf("%.6f %ld %ld\n", seconds, pictures, sounds);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    return pictures > 0 ? 0 : 1;
}
