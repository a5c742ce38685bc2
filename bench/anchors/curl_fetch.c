/* The download anchor: a plain C program, linked with libcurl alone, that
 * fetches each URL named on its standard input (one "URL FILE" a line) one
 * after another on one reused connection into FILE, then prints the
 * seconds the fetching took and the bytes written. An argument names a
 * certificate authority file to trust for https. Exit status 1 when a
 * transfer fails or answers other than 200. */
#include <curl/curl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static size_t to_file(char* data, size_t size, size_t count, void* file) {
    return fwrite(data, size, count, (FILE*)file) * size;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    static char urls[256][512], files[256][512];
    int n = 0;
    while (n < 256 && scanf("%511s %511s", urls[n], files[n]) == 2) ++n;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    if (!curl) return 1;
    int ok = 1;
    double bytes = 0;
    const double start = now();
    for (int i = 0; i < n && ok; ++i) {
        FILE* out = fopen(files[i], "wb");
        if (!out) return 1;
        long status = 0;
        curl_off_t size = 0;
        curl_easy_setopt(curl, CURLOPT_URL, urls[i]);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, to_file);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        if (argc > 1) curl_easy_setopt(curl, CURLOPT_CAINFO, argv[1]);
        ok = curl_easy_perform(curl) == CURLE_OK;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &size);
        ok = ok && status == 200;
        bytes += (double)size;
        fclose(out);
    }
    const double seconds = now() - start;
    printf("%.6f %.0f\n", seconds, bytes);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    return ok ? 0 : 1;
}
