object F_Test_Ancestor: TF_Test_Ancestor
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = 'Ancestor'
  object pnl_Back: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 160
    TabOrder = 0
  end
  object bbtn_Ok: TButton
    Left = 100
    Top = 165
    Width = 75
    Height = 25
    Hint = 'Confirma'
    Caption = 'OK'
    TabOrder = 1
  end
end
