#pragma once

// The page's side of the contract's driver (driver.js).
extern "C" {
// A request to the runner outside the page (JSON), waited for; returns the
// answer's length in UTF-8, which contract_answer then copies out.
int contract_ask(const char* request);
// A reading of the page about an element, or a point of the form; returns the
// answer's length in UTF-8, which contract_answer then copies out.
int contract_read(const char* what, int element, int x, int y);
void contract_answer(char* out, int size);
// The RGBA pixels of the last screenshot, width * height * 4 bytes.
void contract_pixels(unsigned char* out);
// Tells the runner that the suite has ended, and how many cases failed.
void contract_finish(int failed);
}
