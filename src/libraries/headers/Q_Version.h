// The engine's name, version, build stamps and copyright lines. Every text the
// program shows, logs or writes with one of them is built from here; each
// output keeps the wording it has always had.
#pragma once

#define Q_ENGINE_NAME "Quendarvik 3D Engine"
#define Q_ENGINE_VERSION "0.4.58"
#define Q_ENGINE_FULL_VERSION Q_ENGINE_VERSION ".9996"

// The name in the log, the window's title and the engine's own answer.
inline constexpr const char* EngineName = Q_ENGINE_NAME;
// The version classes are checked against and the fixed build stamp of the
// engine's own classes.
inline constexpr const char* EngineVersion = Q_ENGINE_VERSION;
inline constexpr const char* EngineCompilationDate = "2006/05/08 14:00:45";
// The version with its build number ("FirstRun" of engine.ini, the log, profiler.log).
inline constexpr const char* EngineFullVersion = Q_ENGINE_FULL_VERSION;
// The console's "Version" line, with the stamp of the console's own build.
inline constexpr const char* EngineVersionLine = Q_ENGINE_NAME " " Q_ENGINE_FULL_VERSION " [2006/05/08 14:00:44]";

// The copyright lines of the log, the console, engine.ini and profiler.log.
inline constexpr const char* LogCopyright = "(c) 2026 the " Q_ENGINE_NAME " developers";
inline constexpr const char* ConsoleCopyright = "Copyright (C) the " Q_ENGINE_NAME " developers";
inline constexpr const char* INIFileCopyright = "; Copyright (c) the " Q_ENGINE_NAME " developers";
inline constexpr const char* ProfilerCopyright = "Copyright (c) 2004-2006 the " Q_ENGINE_NAME " authors";
