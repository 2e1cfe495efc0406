#pragma once
// The thin library a host loads (what hosts scan and instantiate): it needs nothing but
// the C and C++ runtimes, answers the host's scan questions from the plug-in's facts and
// loads and makes the plug-in itself, the core library beside it, only when a call needs
// it. The host holds the entry's effect throughout; once the core is made every call goes
// on to the core's effect, and the core's calls to the host name the entry's effect.
//
// Answered without the core: the names, versions, category, capabilities and identity;
// effOpen, effSetSampleRate, effSetBlockSize and effMainsChanged are recorded and replayed
// into the core when it is made. A resume asks the host for idle calls, so that its next
// call comes, and loads the core library on a thread of its own meanwhile (a scan that
// never resumes never loads it).
//
// Threads
//   - The core is made only on the host's thread, the one that called the entry point
//     (the core takes it as its window thread), at the first call there that needs it:
//     any other dispatcher call, getParameter or setParameter, effProcessEvents, or an
//     idle call after a resume.
//   - Before the core exists, other threads neither make it nor wait: process outputs
//     silence, events are dropped, setParameter is kept (newest value per parameter) and
//     applied once the core exists, getParameter answers the last value set (else 0).
//   - The core's effect is published to other threads with release/acquire.
//
// A core that is missing at the entry point: said on stderr, and the entry point answers
// null. One that fails to load or to be made later: said on stderr once, and the effect
// answers from then on as one without an editor.
#include "vst/VstAbi.h"
#include "vst/entry/PlugInFacts.h"

// The entry point: the effect for the host (or the wrapper block an RTAS wrapper host
// takes), with the core library coreFileName beside this library; null for no VST 2 host
// or a missing core.
AEffect* VstDeferredEntry(audioMasterCallback audioMaster, const VstPlugInFacts& facts, const char* coreFileName);
