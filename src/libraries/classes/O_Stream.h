// Streams of bytes and lines. tIStream reads (a file mapped into memory, a
// cache file), tStream adds writing, tXQMLStream reads bracketed text into a
// tree (O_XQMLTree). Plain classes: the stream returned by the file system belongs to the
// caller, who ends it with Done + delete.
//
// Positions: Seek always takes a 0-based position (0 = the first byte), but
// GetPosition answers in the stream's own count: the memory-mapped reader
// (tIFileMapper) counts from 1, the file stream (tFileStream) from 0. Code
// that must know how much is left reads with BlockRead(Buffer, Count, Actual)
// and compares Actual with Count rather than reckoning with GetPosition.
#pragma once

#include <cstdint>
#include <string>

#include "O_PlainObject.h"

class tParser;
class tXQMLTreeNode;

// The stream types and error modes of file streams.
enum tFStreamType : int32_t { FSTREAM_RESET = 0, FSTREAM_REWRITE = 1 };
enum tFStreamErrors : int32_t { FSTREAM_HALTONERRORS = 0, FSTREAM_REAPORTERRORS = 1 };

class tIStream : public tPlainObject {
public:
  virtual void Init() {}
  virtual void BlockRead_A(void* Buffer, int32_t Count) = 0;
  virtual void BlockRead_B(void* Buffer, int32_t Count, int32_t& Actual) = 0;
  virtual void Seek(int32_t Pos) = 0;
  virtual void ReadLine(std::string& Line) = 0;
  // The next line whole, however long, where the stream can give it (the
  // tokenizer reads so); ReadLine keeps only its first 255 characters.
  virtual void ReadLongLine(std::string& Line) { ReadLine(Line); }
  // The reader's position: 1-based for a mapped file, 0-based for a file stream.
  virtual int32_t GetPosition() = 0;
  virtual int32_t GetSize() = 0;
  virtual bool Eof() = 0;
  virtual std::string GetIOErrorString(int32_t Code) = 0;
  // The stream's bytes in memory, when it has them there; nil otherwise.
  virtual const uint8_t* MapStream() { return nullptr; }
  virtual const uint8_t* MapStreamFromCurrentPos() { return nullptr; }
  // A new tokenizer over the stream, which the caller owns and ends with Done + delete.
  virtual tParser* GetParser() = 0;

  void BlockRead(void* Buffer, int32_t Count) { BlockRead_A(Buffer, Count); }
  void BlockRead(void* Buffer, int32_t Count, int32_t& Actual) { BlockRead_B(Buffer, Count, Actual); }
};

class tStream : public tIStream {
public:
  virtual void WriteLine(const std::string& Line) = 0;
  virtual void BlockWrite(const void* Buffer, int32_t Count) = 0;
};

class tXQMLStream : public tIStream {
public:
  // The root of the tree of the stream's bracketed text, which the caller
  // disposes; a text that cannot be parsed is fatal.
  virtual tXQMLTreeNode* BuildXQMLTree() = 0;
};
