// A private folder for the files a host test searches, removed with everything in it afterwards.
#ifndef QZSETUP_TEMP_FOLDER_H
#define QZSETUP_TEMP_FOLDER_H

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return path_; }
    // Writes content to a file of that name in the folder and gives its full path.
    std::string Write(const std::string &name, const std::string &content) const;

private:
    std::string path_;
};

#endif
