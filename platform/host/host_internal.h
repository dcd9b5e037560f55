// What the stand-in's calls share with its test switches (host_control.cpp); tests never include it.
#ifndef QZSETUP_HOST_INTERNAL_H
#define QZSETUP_HOST_INTERNAL_H

#include "host_control.h"

// Journals the call and tells whether it is to succeed.
bool HostEnter(HostCall call);

// Keep the counts that HostOpenFiles, HostLiveBlocks and HostHeldLocks report.
void HostCountFiles(int change);
void HostCountBlocks(int change);
void HostCountLocks(int change);

// The cap HostCapSearchLevel set on this thread, and the count HostSearchLevelAsks reports.
int HostSearchLevelCap();
void HostCountSearchLevelAsk();

// The handle of the topmost declared window that matches, or 0.
intptr_t HostMatchWindow(LPCSTR className, LPCSTR title);

#endif
