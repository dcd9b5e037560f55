// Splitting of the argument text into a command's fields.
#ifndef QZSETUP_SPLIT_FIELD_H
#define QZSETUP_SPLIT_FIELD_H

// Copies the field that starts at text into storage (capacity bytes, terminator included) and
// returns the position at which copying stopped: the comma that ends the field, the text's NUL, or,
// when the field does not fit, the first byte that was left out. Never writes past capacity.
const char *SplitField(const char *text, char *storage, int capacity);

// Whether SplitField stopped at the end of the field, rather than for want of room.
inline bool FieldComplete(const char *stop)
{
    return *stop == ',' || *stop == '\0';
}

#endif
