#ifndef K5206_LOCALZONE_H
#define K5206_LOCALZONE_H

// Names the system's time zone file in TZ when TZ is not set.
//
// The toolkit works out each local time after a tzset(), and with TZ unset
// the C library then looks at /etc/localtime again every time: a file-system
// call for every time stamp made, shown or read back, which makes reopening a
// long recording several times slower. With TZ naming the file, the zone is
// read once. The price: a change of the system's time zone while the program
// runs shows from its next start (every time stamp keeps its own offset).
void pinLocalTimeZone();

#endif
