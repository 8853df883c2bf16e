#include "ContentWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

tContentWriter::tContentWriter(std::string DataFolder) : Root(std::move(DataFolder)) {}

void tContentWriter::Write(const std::string& RelativePath, const std::vector<uint8_t>& Bytes) {
  const std::filesystem::path Target = std::filesystem::path(Root) / RelativePath;
  {
    std::ifstream Old(Target, std::ios::binary);
    if (Old) {
      const std::vector<uint8_t> Present((std::istreambuf_iterator<char>(Old)), std::istreambuf_iterator<char>());
      if (Present == Bytes) return;
    }
  }
  std::filesystem::create_directories(Target.parent_path());
  const std::filesystem::path Temporary = Target.string() + ".tmp";
  {
    std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    if (!Out.flush()) throw std::runtime_error("cannot write " + Temporary.string());
  }
  std::filesystem::rename(Temporary, Target);
  ++Written;
}

void PutU8(std::vector<uint8_t>& Out, uint8_t Value) { Out.push_back(Value); }

void PutU16(std::vector<uint8_t>& Out, uint16_t Value) {
  Out.push_back(static_cast<uint8_t>(Value));
  Out.push_back(static_cast<uint8_t>(Value >> 8));
}

void PutU32(std::vector<uint8_t>& Out, uint32_t Value) {
  PutU16(Out, static_cast<uint16_t>(Value));
  PutU16(Out, static_cast<uint16_t>(Value >> 16));
}

void PutF32(std::vector<uint8_t>& Out, float Value) {
  uint32_t Bits;
  std::memcpy(&Bits, &Value, sizeof Bits);
  PutU32(Out, Bits);
}

void PutText(std::vector<uint8_t>& Out, const std::string& Text) { Out.insert(Out.end(), Text.begin(), Text.end()); }
