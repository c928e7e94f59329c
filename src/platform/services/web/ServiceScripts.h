#pragma once

// The services' scripts, as the program calls them: each is a --js-library of
// the services' own.
extern "C" {
// tab.js: the address in a new tab; 0 when the browser opened none.
int web_open_tab(const char* address);

// audio.js: Web Audio, one recording at a time; play answers 1 when the
// source started on a context the page may start.
void web_audio_open();
int web_audio_play(const unsigned char* samples, int bytes, int channels, int rate, int bits);
void web_audio_stop();
}
