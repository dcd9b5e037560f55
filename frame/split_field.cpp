#include "split_field.h"

const char *SplitField(const char *text, char *storage, int capacity)
{
    int length = 0;
    while (text[length] != '\0' && text[length] != ',' && length < capacity - 1) {
        storage[length] = text[length];
        length++;
    }
    storage[length] = '\0';
    return text + length;
}
