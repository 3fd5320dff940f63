object F_ZORV_Resource: TF_ZORV_Resource
  Left = 192
  Top = 107
  Width = 216
  Height = 120
  Caption = 'F_ZORV_Resource'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object cds_Resources: TClientDataSet
    Aggregates = <>
    Params = <>
    Left = 16
    Top = 16
  end
  object il_Menu: TImageList
    Left = 56
    Top = 16
  end
end
