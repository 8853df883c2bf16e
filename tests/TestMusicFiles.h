// Small music and sound files made in memory, so the sound tests know what
// each one must sound like: the pitch of its tone, where its loop comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An Ogg Vorbis file (libvorbisenc) of Frames frames whose channel C at frame
// I is Sample(C, I), -1 .. 1.
std::string EncodeOGG(int Channels, int Rate, long Frames, const std::function<float(int, long)>& Sample);

// A four-channel ProTracker module at 2 ticks a row (40 ms a row) of one
// looped 32-byte single-cycle sine: order 0 plays pattern 0, a note of period
// 428 (259 Hz) for 16 rows, then order 1 plays pattern 1, a note of period 856
// (129.5 Hz) for 16 rows, whose last row jumps back to order 1: the song
// repeats its second part for ever, the first never again.
std::string LoopingMOD();
// The same song with every sample empty: nothing to hear.
std::string MODWithoutSamples();
constexpr double MODFirstPitch = 7093789.2 / (2 * 428) / 32, MODSecondPitch = 7093789.2 / (2 * 856) / 32;
constexpr double MODPartSeconds = 16 * 0.04;

// A standard MIDI file of one track at 96 ticks a beat and 120 beats a
// minute (192 ticks a second): General MIDI program Program (0-based) plays
// Note (69: A4) from tick 0 to NoteOff, and the track ends at tick End.
// NoteOn false writes the note's events as controller changes instead: a
// file that plays no note.
std::string MIDIFile(int Program, int Note, int NoteOff, int End, bool NoteOn = true);

// Four bars (eight seconds at 120 beats a minute) of a General MIDI
// arrangement as loud as such music gets: seven-note piano chords on every
// beat, held string chords, bass, brass stabs, a lead, and drums with a crash
// on every bar, at velocities up to 127; sixteen notes sound at once.
std::string DenseMIDI();

// Four bars of an ordinary band arrangement at 120 beats a minute: kick,
// snare and hi-hat at velocity 100, a fingered bass at 90, four-note piano
// chords on every beat at 80 and a held string chord at 70.
std::string BandMIDI();
// An organ's three-note chord at velocity 80 held for four bars, under a
// kick at velocity 127 on every beat.
std::string ChordUnderKicksMIDI();

// A canonical PCM wave file of a sine of Hz at half of full scale.
std::string SineWAV(int Bits, int Channels, int Rate, double Hz, double Seconds);
