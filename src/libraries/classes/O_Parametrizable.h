// The two links between files and engine objects. tParametrizable receives
// the sections and parameters of a bracketed-text (XQML) file as calls; every
// resource is one. tLoader reads one file format into a resource: a loader
// class names the extension it reads (class operation FileExtension, set in
// its class metadata) and the linker picks the loader by that extension.
// tParametrizableLoader parses XQML files into a tree and lets the tree visit
// the resource. Loaders are made by the linker and disposed by their user.
#pragma once

#include <string>

#include "O_Object.h"
#include "O_Stream.h"

class tResource;

class tParametrizable : public tQObject {
  Q_CLASS(tParametrizable, tQObject)
public:
  // For a parameter name the receiver does not accept: fatal.
  [[noreturn]] virtual void UnknownToken(const std::string& Token, const std::string& Value);
  virtual void BeginSection(const std::string& SectionName) {}
  virtual void EndSection(const std::string& SectionName) {}
  // ParamName arrives in upper case, ParamValue as written (trimmed).
  virtual void AcceptParameter(const std::string& ParamName, const std::string& ParamValue) = 0;
  // "FILE, line N" of the item being visited, for messages: the resource's
  // file name and ItemLine (without the line when it is 0, not known).
  std::string ItemPlace();

  // The line of the item being visited: the tree sets it before each call.
  int32_t ItemLine = 0;
};

class tLoader : public tQObject {
  Q_CLASS(tLoader, tQObject)
public:
  // Fills Resource from Stream.
  virtual void Load(tIStream& Stream, tResource* Resource) = 0;
};

class tParametrizableLoader : public tLoader {
  Q_CLASS(tParametrizableLoader, tLoader)
public:
  // BeginLoad, the tree's visit, EndLoad. Stream must be an XQML stream.
  void Load(tIStream& Stream, tResource* Resource) override;
  virtual void LoadParametrizable(tXQMLStream& Stream, tParametrizable* Parametrizable);
};
