// The object queue of the byte sink: object records gathered into record 100 of the record
// stream. The queue is one block of ADS_QUEUE_SIZE bytes whose byte 0 is always the record
// type, so it goes to the spool-side module unchanged as one record. Behind it lie entries
// {16-bit object type, 32-bit payload length, payload}, little-endian; an entry of type 0 has
// no head and adds its payload to the entry before it. A payload that does not fit continues
// at byte 1 of the next queue. The queue is allocated with the first object.
#pragma once
#include "graphics/gdpdev.h"

#define ADS_QUEUE_SIZE 28000
#define ADS_ENTRY_HEAD 6     // type and length
#define ADS_OBJ_FLUSH (-5)   // the object type that asks for the queue to be sent

// Queues one object of a type, or with ADS_OBJ_FLUSH sends what the queue holds. An object
// that cannot share a queue goes alone as one record {100, type, length, payload}. FALSE when
// the queue cannot be had, when a record it took to send the object failed (what the queue
// held is then lost), or once a write of page bytes has failed.
BOOL DevWriteADS(PDEV *pdev, LPCVOID pv, DWORD cb, SHORT sType);
// Sends the queue as a record and starts a new one; FALSE when the record was not taken.
BOOL DumpQueue(PDEV *pdev);
// Frees the queue with its PDEV; what it still holds is not sent.
void GdFreeObjQueue(PDEV *pdev);
