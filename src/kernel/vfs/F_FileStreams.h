// The streams the virtual file system hands out. tIFileMapper reads a whole
// file mapped read-only into memory; its lines end at CR, LF or CR LF, and a
// UTF-8 byte-order mark at the start of the file is skipped, so text written
// on Linux or Windows reads alike. tFileStream is an operating-system file
// opened for reading and writing; its lines end at LF (CR is dropped) and
// WriteLine ends each line with CR LF. Lines hold at most 255 characters.
// Both take virtual names, end every opening error through the fatal path and
// belong to their caller (Done + delete).
//
// A file stream made with FSTREAM_REWRITE writes into a temporary file beside
// its file ("<name>.tmp") and Done renames it over the file only once all of
// it is written, flushed and closed: a write that fails half-way (a full disk)
// leaves the old file whole. Failed writes, flushes and closes are reported
// like opening errors: with FSTREAM_HALTONERRORS through the fatal path.
#pragma once

#include <cstdint>
#include <string>

#include "O_Stream.h"
#include "Utils.h"

// The Windows error number (2 file not found, 3 path not found, 4 too many
// open files, 5 access denied, 6 invalid handle) of a system errno; 1 for
// every other failure.
int32_t WinErrorCode(int Errno);
// The text of an I/O error number; empty for 1 and every unknown number.
std::string IOErrorText(int32_t Code);

class tIFileMapper : public tXQMLStream {
public:
  using tXQMLStream::Init;
  void Init(const std::string& Name, tFStreamErrors Errors);
  // Reads the Size bytes at Data, which the caller keeps unchanged while the
  // stream lives, as the file Name reads: for text already in memory (the
  // fuzz targets' inputs), with no file system between.
  void InitInMemory(const std::string& Name, const uint8_t* Data, int32_t Size);
  void BlockRead_A(void* Buffer, int32_t Count) override;
  void BlockRead_B(void* Buffer, int32_t Count, int32_t& Actual) override;
  void Done() override;
  void Seek(int32_t Pos) override { Position = Pos; }
  void ReadLine(std::string& Line) override { ReadLineTo(Line, MaxStrLength); }
  void ReadLongLine(std::string& Line) override { ReadLineTo(Line, std::string::npos); }
  // 1-based (the field Position is 0-based).
  int32_t GetPosition() override { return Position + 1; }
  int32_t GetSize() override { return Size; }
  bool Eof() override { return Position >= Size; }
  std::string GetIOErrorString(int32_t Code) override { return IOErrorText(Code); }
  // Valid while the stream lives; nil for an empty file, which has no view.
  const uint8_t* MapStream() override { return FileData; }
  const uint8_t* MapStreamFromCurrentPos() override;
  tParser* GetParser() override;
  tXQMLTreeNode* BuildXQMLTree() override;
  int32_t FilePos() { return GetPosition(); }
  int32_t FileSize() { return Size; }

  int MapFile = -1;
  const uint8_t* FileData = nullptr;
  std::string FileName;  // the physical path
  int32_t Size = 0;
  int32_t Position = 0;  // 0-based
  tFStreamErrors HaltOnErrors = FSTREAM_HALTONERRORS;
  int32_t IOError = 0;

private:
  // The next line, of which at most Limit characters are kept.
  void ReadLineTo(std::string& Line, size_t Limit);
};

class tFileStream : public tStream {
public:
  using tStream::Init;
  void Init(const std::string& Name, tFStreamType StreamType, tFStreamErrors Errors);
  void BlockRead_A(void* Buffer, int32_t Count) override;
  void BlockRead_B(void* Buffer, int32_t Count, int32_t& Actual) override;
  void Done() override;
  void Seek(int32_t Pos) override;
  void ReadLine(std::string& Line) override;
  // 0-based.
  int32_t GetPosition() override;
  int32_t GetSize() override;
  bool Eof() override;
  std::string GetIOErrorString(int32_t Code) override { return IOErrorText(Code); }
  tParser* GetParser() override;
  void WriteLine(const std::string& Line) override;
  void BlockWrite(const void* Buffer, int32_t Count) override;
  int32_t FilePos() { return GetPosition(); }
  int32_t FileSize() { return GetSize(); }
  // The file's packed date-time.
  void GetFTime(int32_t& Time);

  int32_t Position = 0;  // 0-based, in step with the file
  std::string FileName;  // the virtual name
  int DFile = -1;
  int32_t Size = 0;      // at opening: the file's size for FSTREAM_RESET, 0 for FSTREAM_REWRITE
  tFStreamErrors HaltOnErrors = FSTREAM_HALTONERRORS;
  bool Open = false;
  int32_t IOError = 0;
  std::string Replaces;  // for FSTREAM_REWRITE: the system path of the file the finished stream replaces
  bool Durable = true;   // a rewrite reaches the disk before it takes the file's name (a cache's need not)

private:
  std::string TemporaryPath() const { return Replaces + ".tmp"; }
  // Removes what a crashed run left at TemporaryPath: empty when nothing is
  // left there, otherwise, in brackets, what is left and why it cannot be
  // removed (errno set).
  std::string RemoveStaleTemporary();
  // Reports a failed write, flush, close or rename: the temporary file is
  // removed, then FSTREAM_HALTONERRORS ends the program; otherwise IOError
  // keeps the code and the stream is closed.
  void WriteFailed(int Errno);
  void Close();
};

// The length of a UTF-8 byte-order mark at the start of Data (3), or 0.
int32_t ByteOrderMarkLength(const uint8_t* Data, int32_t Size);

// The Size bytes at Data as a text of lines each followed by a CR: a UTF-8
// byte-order mark skipped, CR LF, LF and CR alone taken as line ends, long
// lines kept whole.
std::string TextOfLines(const uint8_t* Data, int32_t Size);

// A system time (seconds since 1970) as a packed file date-time, in local time.
int32_t PackedFileTime(int64_t UnixTime);
