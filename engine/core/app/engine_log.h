// The engine's diagnostic log call. Lines go through the framework log: to standard error,
// one line per call, unless a program or test installed a log sink (fw::setLogSink).
#pragma once

// printf-style; the line needs no trailing newline.
void vykutils_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
