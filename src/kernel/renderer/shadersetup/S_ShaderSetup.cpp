/*
 * Turns the lines of a surface shader script into the fields of a shader resource. Section holds
 * the path of the sections now open: BeginSection extends it, EndSection shortens it, and
 * AcceptParameter uses it as the key to the acceptor method for the line. The acceptors check
 * their values and fill the fields; texture files are only noted by name. EndLoad, which must come
 * after the last line, loads those textures and compiles the program. Item and Section are also
 * what Refuse puts into its message, so they are set before a line is judged.
 */
#include "S_ShaderSetup.h"

#include <algorithm>
#include <cmath>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Texture.h"
#include "Utils.h"

Q_DEFINE_CLASS(tShaderFields, tShaderResource)
Q_DEFINE_CLASS(tShaderSetup, tShaderFields)

namespace {

// Init takes the first row as the combine mode of texture unit 0, so GL_REPLACE must stay first.
constexpr tLookupPair CombineModes[] = {
    {"GL_REPLACE", 0x1E01}, {"GL_MODULATE", 0x2100}, {"GL_ADD", 0x0104},
    {"GL_ADD_SIGNED", 0x8574}, {"GL_SUBTRACT", 0x84E7},
};

// 0 and 1 are proper factors here (GL_ZERO, GL_ONE), which is why a failed Lookup answers
// InvalidEnum and not 0.
constexpr tLookupPair BlendFactors[] = {
    {"GL_ZERO", 0},
    {"GL_ONE", 1},
    {"GL_SRC_COLOR", 0x0300},
    {"GL_ONE_MINUS_SRC_COLOR", 0x0301},
    {"GL_SRC_ALPHA", 0x0302},
    {"GL_ONE_MINUS_SRC_ALPHA", 0x0303},
    {"GL_DST_ALPHA", 0x0304},
    {"GL_ONE_MINUS_DST_ALPHA", 0x0305},
    {"GL_DST_COLOR", 0x0306},
    {"GL_ONE_MINUS_DST_COLOR", 0x0307},
    {"GL_SRC_ALPHA_SATURATE", 0x0308},
    {"GL_CONSTANT_COLOR", 0x8001},
    {"GL_ONE_MINUS_CONSTANT_COLOR", 0x8002},
    {"GL_CONSTANT_ALPHA", 0x8003},
    {"GL_ONE_MINUS_CONSTANT_ALPHA", 0x8004},
};

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// The search may only match at position 0, so TEXTURE0 qualifies and MYTEXTURE does not.
bool StartsWithTexture(const std::string& Name) { return Name.rfind("TEXTURE", 0) == 0; }

// How many blank-separated tokens Value holds.
int32_t TokenCount(const std::string& Value) {
  // GetToken counts from 1 and takes a byte, hence the stop at 255; an empty token marks the end.
  // "GL_ONE GL_ZERO" counts as 2.
  int32_t N = 0;
  while (N < 255 && !GetToken(Value, static_cast<uint8_t>(N + 1)).empty()) ++N;
  return N;
}

// Value holds exactly Count tokens, each a number.
bool HoldsNumbers(const std::string& Value, int32_t Count) {
  // The count is compared first, so both a missing and a surplus token fail even when all the
  // tokens are numbers.
  if (TokenCount(Value) != Count) return false;
  for (int32_t N = 1; N <= Count; ++N) {
    if (!IsCorrectGLD(GetToken(Value, static_cast<uint8_t>(N)))) return false;
  }
  return true;
}

// A tab is no blank to the tokenizer: it becomes part of the name it indents.
std::string TabNote(const std::string& Name) {
  return Name.find('\t') == std::string::npos ? "" : " (a tab: lines are indented with blanks)";
}

}  // namespace

// ---- tMapArray ------------------------------------------------------------------

void tMapArray::SetKey(const std::string& Key, tAcceptorProc Acceptor) {
  // A key given again replaces its acceptor, so the limit below concerns new keys only.
  for (tMapKey& K : Keys) {
    if (K.Key == Key) {
      K.Value = Acceptor;
      return;
    }
  }
  Logger->Guard(Keys.size() < MaxKeys, "Map array exceeded maximal number of keys");
  Keys.push_back({Key, Acceptor});
}

// An unknown key yields nullptr, which the caller must test before calling through it.
tAcceptorProc tMapArray::GetKey(const std::string& Key) const {
  for (const tMapKey& K : Keys) {
    if (K.Key == Key) return K.Value;
  }
  return nullptr;
}

// ---- tShaderFields ----------------------------------------------------------------

void tShaderFields::Init() {
  tShaderResource::Init();
  // EndLoad counts up from 0 to this value, so a script without textures loads none.
  TexturesUsed = -1;
  for (tShaderTextureRec& T : Texture) T.CurrentIDIndex = 1;
  Texture[0].TexCombine = CombineModes[0].Index;
  Projection = QPR_PERSPECTIVE;
  DepthTest = DepthWrites = ColorWrites = true;
}

void tShaderFields::Done() {
  SetFeedbackContext(nullptr);
  DonePlain(ShaderProgram);
  tShaderResource::Done();
}

// ---- tShaderSetup -------------------------------------------------------------------

void tShaderSetup::Init() {
  tShaderFields::Init();
  Acceptors = new tMapArray;
  Acceptors->Init();
  // Each key is the whole path of open sections, joined by single blanks. The unit's number is
  // missing from TEXTURE because BeginSection removes it, so one entry serves all units.
  Acceptors->SetKey("SURFACESHADER", &tShaderSetup::Accept_SurfaceShader);
  Acceptors->SetKey("SURFACESHADER TEXTURE", &tShaderSetup::Accept_Texture);
  Acceptors->SetKey("SURFACESHADER TEXTURE ANIMATE", &tShaderSetup::Accept_TextureAnimate);
  Acceptors->SetKey("SURFACESHADER ENABLE", &tShaderSetup::Accept_Enable);
  Acceptors->SetKey("SURFACESHADER DISABLE", &tShaderSetup::Accept_Disable);
  Acceptors->SetKey("SURFACESHADER BLEND", &tShaderSetup::Accept_Blend);
  Acceptors->SetKey("SURFACESHADER POINTSPRITE", &tShaderSetup::Accept_PointSprite);
  Acceptors->SetKey("SURFACESHADER SHADERPROGRAM", &tShaderSetup::Accept_ShaderProgram);
  Acceptors->SetKey("SURFACESHADER ANIMATE", &tShaderSetup::Accept_Animate);
}

void tShaderSetup::Done() {
  DonePlain(Acceptors);
  tShaderFields::Done();
}

// The callers go on as if this does not return, some of them having already stored the refused
// value. A wrong factor in a blend section reads: Invalid enum for "GL_FOO" in the item's place,
// section "SURFACESHADER BLEND": BLENDFUNC GL_FOO GL_ONE.
void tShaderSetup::Refuse(const std::string& Message) {
  std::string Text = Message + " in " + ItemPlace();
  if (!Section.empty()) Text += ", section " + Quoted(Section);
  if (!Item.empty()) Text += ": " + Item;
  Logger->Fatal(Text);
}

void tShaderSetup::BeginSection(const std::string& Name) {
  std::string Path = Name;
  Item = "section " + Name;
  if (StartsWithTexture(Name)) {
    Logger->Log("SectionName: " + Name);
    const std::string Digits = Name.substr(7);
    // A number past an integer's range reads as 0: it is told as written.
    const int32_t N = Str2Int(Digits);
    // False only for a number too large for an integer. Without it, such a number would read as 0
    // and could pass for TEXTURE0; text that is no number at all counts as fitting.
    const bool Fits = IsCorrectInt(Digits) || !IsCorrectGLD(Digits);
    // Each unit must follow the one before: after TEXTURE0 only TEXTURE1 passes, and TEXTURE2 is
    // refused with "Got 2 expected 1".
    if (N != CurrentTextureUnit + 1 || !Fits) {
      Refuse("Texture units must go in ascending order: \nGot " + (Fits ? Int2Str(N) : Digits) + " expected " +
             Int2Str(CurrentTextureUnit + 1));
    }
    if (N >= MaxTextureUnits) {
      // Section is extended early, number included, so that the message names the unit that was
      // one too many.
      Section = Trim(Section + " " + Name);
      Refuse("More than " + Int2Str(MaxTextureUnits) + " texture units (TEXTURE0 to TEXTURE" +
             Int2Str(MaxTextureUnits - 1) + ")");
    }
    CurrentTextureUnit = N;
    Path = "TEXTURE";
  }
  // Trim removes the leading blank that an empty Section would leave, since the keys have none.
  Section = Trim(Section + " " + Path);
}

void tShaderSetup::EndSection(const std::string& Name) {
  tProcScope Trail("tShaderSetup.EndSection(" + Name + ")");
  const std::string Closing = StartsWithTexture(Name) ? "TEXTURE" : Name;
  const std::string Last = GetLastToken(Section);
  // Cuts the last name and the blank before it: "SURFACESHADER TEXTURE" has 21 characters and
  // loses 8, which leaves 13. The outermost name has no blank before it, so min keeps the
  // subtraction from going below zero.
  Section.erase(Section.size() - std::min(Section.size(), Last.size() + 1));
  Logger->Guard(Closing == Last, "Section name mismatch: \nGot ", Quoted(Closing), " expected ", Quoted(Last));
}

void tShaderSetup::AcceptParameter(const std::string& ParamName, const std::string& ParamValue) {
  tProcScope Trail("tShaderSetup.AcceptParameter()");
  // What a parameter's file refuses (a program that does not compile) names this line too.
  const tReadingPlace Here([this](bool) { return " in " + ItemPlace(); });
  // Outside every section the two header names come from the header token.
  Item = Section.empty() ? "the header gives " + Quoted(ParamValue) : Trim(ParamName + " " + ParamValue);
  // These three names are judged before the section is looked up, so they need no acceptor and
  // work with no section open.
  if (ParamName == "RESOURCETYPE") {
    if (ParamValue != "QSS") Refuse("Can only accept SurfaceShader params");
  } else if (ParamName == "RESOURCEVERSION") {
    if (ParamValue != "1.1") Refuse("Can only accept QSS 1.1");
  } else if (ParamName == "PROJECTION") {
    const std::string Kind = GetToken(ParamValue, 1);
    if (Kind == "QPR_ORTHOGRAPHIC") {
      Projection = QPR_ORTHOGRAPHIC;
    } else if (Kind == "QPR_PERSPECTIVE") {
      Projection = QPR_PERSPECTIVE;
    } else {
      Refuse("Unknown projection type: " + Quoted(Kind) + " (QPR_ORTHOGRAPHIC or QPR_PERSPECTIVE)");
    }
  } else {
    // Outside every section the key is empty and no acceptor is registered for it, so a stray
    // parameter there ends in the refusal below.
    const tAcceptorProc Acceptor = Acceptors->GetKey(Section);
    if (!Acceptor) Refuse("Unable to find appropriate acceptor for section: " + Quoted(Section) + TabNote(Section));
    (this->*Acceptor)(ParamName, ParamValue);
  }
}

// The table's length is deduced, so rows can be added without touching a count. The names are
// compared exactly, case included.
template <size_t N>
uint32_t tShaderSetup::Lookup(const std::string& Name, const tLookupPair (&Table)[N]) {
  for (const tLookupPair& Row : Table) {
    if (Name == Row.Name) return Row.Index;
  }
  return InvalidEnum;
}

// EnableDisable carries the value: Accept_Enable and Accept_Disable set it just before they call
// this, so that both sections share one list of names.
void tShaderSetup::Accept_EnableDisable(const std::string& ParamName, const std::string& ParamValue) {
  if (ParamName == "DEPTHTEST") {
    DepthTest = EnableDisable;
  } else if (ParamName == "OCCLUSIONTEST") {
    OcclusionTest = EnableDisable;
  } else if (ParamName == "COLORWRITES") {
    ColorWrites = EnableDisable;
  } else if (ParamName == "DEPTHWRITES") {
    DepthWrites = EnableDisable;
  } else {
    UnknownToken(ParamName, ParamValue);
  }
}

// The outer section takes no parameters of its own. Its entry in the map makes a stray one an
// unknown token instead of a section without an acceptor.
void tShaderSetup::Accept_SurfaceShader(const std::string& ParamName, const std::string& ParamValue) {
  UnknownToken(ParamName, ParamValue);
}

void tShaderSetup::Accept_Texture(const std::string& ParamName, const std::string& ParamValue) {
  Logger->Log("Parsing texture unit: " + Int2Str(CurrentTextureUnit));
  if (ParamName == "FILE") {
    // Slot 0 holds the plain file name, which ITERATETEXTURES later reads as its template.
    TexturesDesc[CurrentTextureUnit][0] = GetToken(ParamValue, 1);
    // Units arrive in ascending order, so the last file sets the count: a FILE in TEXTURE0 gives
    // 1, one in TEXTURE1 then gives 2.
    TexturesUsed = CurrentTextureUnit + 1;
    // The file is loaded only in EndLoad, when the reader has moved on, so its line and text are
    // kept for the error message.
    TexturesLine[CurrentTextureUnit] = ItemLine;
    TexturesItem[CurrentTextureUnit] = Item;
  } else if (ParamName == "TEXCOMBINE") {
    const std::string Mode = GetToken(ParamValue, 1);
    Texture[CurrentTextureUnit].TexCombine = Lookup(Mode, CombineModes);
    if (Texture[CurrentTextureUnit].TexCombine == InvalidEnum) Refuse("Invalid enum for " + Quoted(Mode));
  } else {
    UnknownToken(ParamName, ParamValue);
  }
}

void tShaderSetup::Accept_TextureAnimate(const std::string& ParamName, const std::string& ParamValue) {
  tShaderTextureRec& T = Texture[CurrentTextureUnit];
  if (ParamName == "ITERATETEXTURES") {
    const double Iterations = Str2GLD(GetToken(ParamValue, 1));
    const float FPS = Str2Flt(GetToken(ParamValue, 2));
    const float ExpandZeroes = Str2Flt(GetToken(ParamValue, 3));
    if (ExpandZeroes > 8) Refuse("Unable to use ExpandZeroes>8");
    // Compared before it becomes an integer, so no count wraps below the limit.
    const double Rounded = std::round(Iterations);
    // The negated comparison also catches NaN, which would slip through a plain "greater than".
    if (!(Rounded <= MaxFrames)) Refuse("More than " + Int2Str(MaxFrames) + " iterated textures (" + GetToken(ParamValue, 1) + ")");
    if (Rounded < 0) Refuse("A negative count of iterated textures (" + GetToken(ParamValue, 1) + ")");
    const auto Frames = static_cast<int32_t>(Rounded);
    Logger->Log("Iterations: " + GLD2Str(Iterations, 2));
    Logger->Log("FPS       : " + GLD2Str(FPS, 2));
    // A unit keeps one kind of animation, so a later line of another kind replaces it.
    T.Animation = TA_ITERATETEXTURES;
    T.AnimationParams.Iterations = Frames;
    T.AnimationParams.FPS = FPS;
    std::string* Names = TexturesDesc[CurrentTextureUnit];
    // A copy, because the loop's first pass overwrites Names[0]. It also means that FILE has to
    // stand before ITERATETEXTURES.
    const std::string Template = Names[0];
    if (Template.empty()) Refuse("File name for texture must be given");
    const auto Width = static_cast<uint8_t>(std::max(0L, std::lround(ExpandZeroes)));  // a negative width pads nothing
    // Files are numbered from 1 and slots from 0: three frames put the names for 1, 2 and 3 into
    // slots 0, 1 and 2.
    for (int32_t I = 1; I <= Frames; ++I) Names[I - 1] = FormatString(Template, Width, {I});
    // From now on the names come from this line and not from FILE, so a texture that fails to load
    // points here.
    TexturesLine[CurrentTextureUnit] = ItemLine;
    TexturesItem[CurrentTextureUnit] = Item;
  } else if (ParamName == "DISPLACEUV") {
    T.Animation = TA_DISPLACEUV;
    T.AnimationParams.DeltaU = Str2Flt(GetToken(ParamValue, 1));
    T.AnimationParams.DeltaV = Str2Flt(GetToken(ParamValue, 2));
  } else if (ParamName == "ROTATEUV") {
    T.Animation = TA_ROTATEUV;
    T.AnimationParams.Angle = Str2Flt(GetToken(ParamValue, 1));
  } else {
    UnknownToken(ParamName, ParamValue);
  }
}

void tShaderSetup::Accept_Enable(const std::string& ParamName, const std::string& ParamValue) {
  EnableDisable = true;
  Accept_EnableDisable(ParamName, ParamValue);
}

void tShaderSetup::Accept_Disable(const std::string& ParamName, const std::string& ParamValue) {
  EnableDisable = false;
  Accept_EnableDisable(ParamName, ParamValue);
}

void tShaderSetup::Accept_Blend(const std::string& ParamName, const std::string& ParamValue) {
  if (ParamName != "BLENDFUNC") UnknownToken(ParamName, ParamValue);
  const int32_t Count = TokenCount(ParamValue);
  // Checked before anything is stored: with one factor the destination would be an empty name, and
  // a third would pass unnoticed.
  if (Count != 2) Refuse("BLENDFUNC takes two blend factors, a source and a destination, not " + Int2Str(Count));
  const std::string Src = GetToken(ParamValue, 1);
  const std::string Dst = GetToken(ParamValue, 2);
  Blending.Blended = true;
  // "GL_SRC_ALPHA GL_ONE" stores 0x0302 and 1, the values OpenGL itself uses.
  Blending.BlendSrc = Lookup(Src, BlendFactors);
  Blending.BlendDst = Lookup(Dst, BlendFactors);
  if (Blending.BlendSrc == InvalidEnum) Refuse("Invalid enum for " + Quoted(Src));
  if (Blending.BlendDst == InvalidEnum) Refuse("Invalid enum for " + Quoted(Dst));
}

void tShaderSetup::Accept_PointSprite(const std::string& ParamName, const std::string& ParamValue) {
  if (ParamName != "POINTSIZE") UnknownToken(ParamName, ParamValue);
  // The device refuses a point size below 1, so the script does.
  const std::string Size = GetToken(ParamValue, 1);
  // The format is tested first, so Str2Int only sees a proper integer: "2.5" fails the first test
  // and "0" the second.
  if (!IsCorrectInt(Size) || Str2Int(Size) < 1) Refuse("POINTSIZE must be a whole number of 1 or more, not " + Quoted(Size));
  PointSprite.Enabled = true;
  PointSprite.PointSize = Str2Int(Size);
}

void tShaderSetup::Accept_ShaderProgram(const std::string& ParamName, const std::string& ParamValue) {
  const bool Vertex = ParamName == "VERTEXPROGRAM";
  if (!Vertex && ParamName != "FRAGMENTPROGRAM") UnknownToken(ParamName, ParamValue);
  const std::string File = GetToken(ParamValue, 1);
  if (File.empty()) Refuse(ParamName + " needs the file name of a GLSL program");
  // Made at the first program line and shared by the second, so that the vertex and the fragment
  // part end up in one program.
  if (!ShaderProgram) ShaderProgram = Engine->Renderer->CreateShaderProgram();
  if (Vertex) {
    ShaderProgram->LoadVertexShaderFromFile(File);
  } else {
    ShaderProgram->LoadFragmentShaderFromFile(File);
  }
}

void tShaderSetup::Accept_Animate(const std::string& ParamName, const std::string& ParamValue) {
  if (ParamName != "ROTATE") UnknownToken(ParamName, ParamValue);
  if (!HoldsNumbers(ParamValue, 4)) Refuse("ROTATE takes four numbers: DeltaA and the axis X Y Z");
  const double DeltaA = Str2GLD(GetToken(ParamValue, 1));
  if (DeltaA == 0) Refuse("Supply DeltaA > 0");
  Animation = VA_ROTATE;
  // The step is kept as a whole number, rounded to the nearest: 2.6 becomes 3.
  AnimationParams.DeltaA = static_cast<int32_t>(std::lround(DeltaA));
  AnimationParams.XAxis = Str2Flt(GetToken(ParamValue, 2));
  AnimationParams.YAxis = Str2Flt(GetToken(ParamValue, 3));
  AnimationParams.ZAxis = Str2Flt(GetToken(ParamValue, 4));
}

void tShaderSetup::EndLoad() {
  tShaderFields::EndLoad();
  for (int32_t U = 0; U < TexturesUsed; ++U) {
    // A texture file that cannot be loaded names the line of this script that
    // named it, whole: a name cut at a blank shows where it was cut.
    const tReadingPlace Here(
        [&](bool) { return " in " + GetWrittenName() + ", line " + Int2Str(TexturesLine[U]) + ": " + TexturesItem[U]; });
    // The names fill the slots without gaps, so the first empty one ends the unit: one pass for a
    // plain texture, one for each frame of an iterated one.
    for (int32_t I = 0; I < MaxFrames && !TexturesDesc[U][I].empty(); ++I) {
      Texture[U].TextureID[I] = static_cast<tTextureResource*>(Resources->LoadTexture(TexturesDesc[U][I]));
      Logger->Log("Loaded from file: " + TexturesDesc[U][I]);
    }
  }
  if (ShaderProgram) {
    Logger->Log("Compiling shader program...");
    // Compiled here and not in the acceptor, since only at the end of the script are both parts
    // sure to be loaded, whatever their order.
    ShaderProgram->Compile();
  }
}
