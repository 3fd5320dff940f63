{ Free Pascal's own form-file converter, driven from the command line, used
  only as a yardstick for the speed of ours (bench/compare_fpc.sh).

    dfmconv res IN OUT   text form -> binary .dfm (resource header + TPF0)
    dfmconv bin IN OUT   text form -> TPF0 stream
    dfmconv txt IN OUT   TPF0 stream -> text form }
program dfmconv;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

var
  Source: TMemoryStream;
  Target: TMemoryStream;
  Mode: string;
begin
  if ParamCount <> 3 then
  begin
    WriteLn(StdErr, 'usage: dfmconv res|bin|txt IN OUT');
    Halt(2);
  end;
  Mode := ParamStr(1);
  Source := TMemoryStream.Create;
  Target := TMemoryStream.Create;
  try
    Source.LoadFromFile(ParamStr(2));
    if Mode = 'res' then
      ObjectTextToResource(Source, Target)
    else if Mode = 'bin' then
      ObjectTextToBinary(Source, Target)
    else
      ObjectBinaryToText(Source, Target);
    Target.SaveToFile(ParamStr(3));
  finally
    Target.Free;
    Source.Free;
  end;
end.
