; A test setup that asks qzsetup.iss whether a file of the System folder holds the marker, beside
; what Inno Setup's own FileExists sees, once as Setup leaves WOW64's redirection and once with
; EnableFsRedirection(True). Built with /DINSTALL_64=1 it runs in 64-bit install mode, where {sys}
; is the 64-bit System folder. It installs nothing: InitializeSetup logs "qzsetup: KEY=VALUE" lines
; and says no (exit code 1).
;
;   iscc /DQZSETUP_INCLUDE=...\qzsetup.iss /DFILE_NAME=name.cfg [/DINSTALL_64=1] inno_system_test.iss
;   setup /VERYSILENT /SUPPRESSMSGBOXES /LOG=log.txt

[Setup]
AppName=QzSetupSystemTest
AppVersion=1.0
DefaultDirName={tmp}\QzSetupSystemTest
Uninstallable=no
#ifdef INSTALL_64
ArchitecturesInstallIn64BitMode=x64compatible
#endif

[Code]
#include QZSETUP_INCLUDE

procedure Ask(const Key: String);
var
  Name: String;
  Found: Boolean;
begin
  Name := ExpandConstant('{sys}\{#FILE_NAME}');
  Log('qzsetup: ' + Key + '_exists=' + IntToStr(Ord(FileExists(Name))));
  Found := QzSetupFileHasText(Name, 'Migrated');
  Log('qzsetup: ' + Key + '_has_text=' + IntToStr(Ord(Found)) + ' ' + IntToStr(DLLGetLastError()));
end;

function InitializeSetup(): Boolean;
var
  Previous: Boolean;
begin
  Ask('as_set');
  Previous := EnableFsRedirection(True);
  try
    Ask('redirected');
  finally
    EnableFsRedirection(Previous);
  end;
  Result := False;
end;
