/*
 * Moves a decoded sound into an OpenAL buffer and tracks the sources bound to it. AttachWaveform
 * takes over the sample block and frees it on both its paths; Done detaches the sources in Users
 * before it deletes the buffer.
 */
#include "A_WaveformBuffer.h"

#include <AL/al.h>

#include <algorithm>

#include "A_Source.h"
#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tWaveformBuffer, tWaveformResource)

namespace {

// The OpenAL format of a sound's channels and sample width; 0 for none.
ALenum FormatOf(const tWaveform& W) {
  // Other layouts, such as six channels or 24-bit samples, give 0, which AttachWaveform refuses.
  if (W.BitsPerSample == 8) return W.Channels == 1 ? AL_FORMAT_MONO8 : W.Channels == 2 ? AL_FORMAT_STEREO8 : 0;
  if (W.BitsPerSample == 16) return W.Channels == 1 ? AL_FORMAT_MONO16 : W.Channels == 2 ? AL_FORMAT_STEREO16 : 0;
  return 0;
}

}  // namespace

void tWaveformBuffer::Done() {
  // A copy: detaching a source removes it from Users.
  for (tSource* Source : std::vector<tSource*>(Users)) Source->DetachBuffer();
  // OpenAL will not delete a buffer that is still attached to a source, so this must follow the
  // detaching.
  if (BufferID != 0) alDeleteBuffers(1, &BufferID);
  tWaveformResource::Done();
}

void tWaveformBuffer::AttachWaveform(const tWaveform& NewWaveform) {
  tProcScope Trail("tWaveformBuffer.AttachWaveform(" + FileName + ")");
  Waveform = NewWaveform;
  // The samples are freed below, so the stored copy must not keep a pointer to them.
  Waveform.WaveData = nullptr;
  const ALenum Format = FormatOf(NewWaveform);
  if (Format == 0) {
    delete[] NewWaveform.WaveData;
    Logger->Fatal("Can only play 8-bit or 16-bit mono or stereo waveforms");
  }
  alGetError();
  alGenBuffers(1, &BufferID);
  if (alGetError() == AL_NO_ERROR)
    alBufferData(BufferID, Format, NewWaveform.WaveData, NewWaveform.DataSize, NewWaveform.SamplesPerSec);
  else
    BufferID = 0;
  delete[] NewWaveform.WaveData;
  if (BufferID == 0 || alGetError() != AL_NO_ERROR) Logger->Fatal("Unable to create an OpenAL buffer for " + FileName);
}

uint32_t tWaveformBuffer::GetBufferID() { return RequestUsage() ? BufferID : 0; }

void tWaveformBuffer::AddUser(tSource* Source) { Users.push_back(Source); }

// Removing a source that is not listed does nothing, so repeated calls are harmless.
void tWaveformBuffer::RemoveUser(tSource* Source) { std::erase(Users, Source); }
