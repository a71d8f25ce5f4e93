// The engine's diagnostic log calls. Lines go through the framework log: to standard error,
// one line per call, unless a program or test installed a log sink (fw::setLogSink).
// vykutils_Log writes always (warnings, errors, one-line summaries); vykutils_Trace writes
// only while the extended log bit of the message flags is set ("@EXLOG"), for the per-row and
// per-step tracing a user looking for a problem does not want by default.
#pragma once

#include <cstdarg>

// printf-style; the line needs no trailing newline.
void vykutils_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vykutils_LogV(const char* format, va_list args);

// Whether the extended log is on.
bool vykutils_TraceEnabled();
// As vykutils_Log, but only while the extended log is on.
void vykutils_Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
