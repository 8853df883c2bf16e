/* The music library's calls: compressed audio streams (Ogg Vorbis, MP3) and
   songs (tracker modules, MIDI files), decoded here and played through
   OpenAL on the context the caller made current. The engine loads the
   library by name at start-up and resolves these calls with dlsym, so they
   have C names. */
#ifndef QMUSIC_H
#define QMUSIC_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QMusicSound QMUSIC_STREAM; /* an opened stream */
typedef struct QMusicSound QMUSIC_MODULE; /* a loaded song */

/* Stream modes: a stream opened with QMUSIC_LOOP_NORMAL starts again at its end. */
enum { QMUSIC_LOOP_OFF = 0x01, QMUSIC_LOOP_NORMAL = 0x02 };

/* What the last call that failed went wrong with. */
enum {
  QMUSIC_ERR_NONE = 0,
  QMUSIC_ERR_UNINITIALIZED,  /* QMusic_Init has not succeeded */
  QMUSIC_ERR_INIT,           /* no current OpenAL context, or a second QMusic_Init */
  QMUSIC_ERR_FILE_NOTFOUND,  /* the file cannot be opened */
  QMUSIC_ERR_FILE_FORMAT,    /* the file is not of a kind the library decodes */
  QMUSIC_ERR_FILE_BAD,       /* the file is of a known kind but cannot be decoded */
  QMUSIC_ERR_SOUND_FONT,     /* the General MIDI sound font is missing */
  QMUSIC_ERR_CHANNEL_ALLOC,  /* every channel plays already */
  QMUSIC_ERR_INVALID_PARAM,  /* a channel that does not exist, a nil handle */
  QMUSIC_ERR_OUTPUT,         /* OpenAL refused a source or a buffer */
  QMUSIC_ERR_SOUND_FONT_BAD  /* the General MIDI sound font is there, but no sound font to read */
};

/* The library's version; the engine needs at least 3.73. */
float QMusic_GetVersion(void);
/* Starts the worker thread that feeds the playing sounds, takes an OpenAL
   source for each channel and starts loading the sound font; MixRate is the
   rate songs are rendered at, MaxChannels the number of channels
   (0 .. MaxChannels-1). */
int QMusic_Init(int MixRate, int MaxChannels, unsigned Flags);
/* Stops every sound and the worker thread. */
void QMusic_Close(void);
int QMusic_GetError(void);
/* What the decoding library said, or what is wrong with the file, for the
   last error; an empty text when there is nothing to add to its code. */
const char* QMusic_GetErrorReason(void);
const char* QMusic_ErrorString(int Error);
/* The General MIDI sound font that MIDI songs are played with; nil, with the
   error QMUSIC_ERR_SOUND_FONT whose reason names the place looked at, when it
   is missing, and with QMUSIC_ERR_SOUND_FONT_BAD whose reason says what the
   file is, when it is there but no sound font to read. */
const char* QMusic_GetSoundFont(void);

/* Offset and Length must be 0: the whole file is played. */
QMUSIC_STREAM* QMusic_Stream_Open(const char* FileName, unsigned Mode, int Offset, int Length);
/* Plays the stream on Channel, or on the first free one for -1; the channel, or -1. */
int QMusic_Stream_Play(int Channel, QMUSIC_STREAM* Stream);
int QMusic_Stream_Close(QMUSIC_STREAM* Stream);

/* Volumes run from 0 to 255. A channel's volume is scaled by the master
   volume of streams; an absolute one is not. */
void QMusic_SetSFXMasterVolume(int Volume);
int QMusic_SetVolume(int Channel, int Volume);
int QMusic_SetVolumeAbsolute(int Channel, int Volume);

/* A song plays over and over until stopped. */
QMUSIC_MODULE* QMusic_LoadSong(const char* FileName);
int QMusic_PlaySong(QMUSIC_MODULE* Module);
int QMusic_StopSong(QMUSIC_MODULE* Module);
int QMusic_FreeSong(QMUSIC_MODULE* Module);
int QMusic_SetMasterVolume(QMUSIC_MODULE* Module, int Volume);

#ifdef __cplusplus
}
#endif

#endif
