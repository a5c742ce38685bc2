# Every outside library the runtime uses, gathered into one interface target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PV_PKG REQUIRED IMPORTED_TARGET
  sdl2 SDL2_image SDL2_mixer
  cairo pangocairo pango fontconfig
  sqlite3 libcurl libzip libturbojpeg libpng)
# The film libraries are opened when a film first plays (runtime/video/
# FfmpegLibs): their headers are used, the libraries are not linked.
pkg_check_modules(PV_FFMPEG REQUIRED libavformat libavcodec libavutil libswscale libswresample)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

add_library(pivvora_deps INTERFACE)
target_link_libraries(pivvora_deps INTERFACE
  PkgConfig::PV_PKG OpenSSL::Crypto OpenSSL::SSL nlohmann_json::nlohmann_json Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(pivvora_deps SYSTEM INTERFACE ${PV_FFMPEG_INCLUDE_DIRS})
target_compile_options(pivvora_deps INTERFACE ${PV_FFMPEG_CFLAGS_OTHER})

# cpp-httplib: only tests and benchmarks use it (local servers). Debian ships
# it as a compiled library whose pkg-config file carries the feature macros
# it was built with; the header must be read with the same ones.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(pivvora_httplib INTERFACE)
target_link_libraries(pivvora_httplib INTERFACE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

# Programs the sample content is made with (espeak-ng and lame speak and
# encode the narration, ffmpeg makes the video story's film). Optional:
# sample-media skips a part whose program is missing, with a message.
foreach(prog espeak-ng lame ffmpeg)
  find_program(PIVVORA_PROGRAM_${prog} ${prog})
  if(NOT PIVVORA_PROGRAM_${prog})
    message(STATUS "${prog} not found: the sample content is made without it")
  endif()
endforeach()
