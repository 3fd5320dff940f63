inherited F_Test_Descendant: TF_Test_Descendant
  Caption = 'Descendant'
  inherited pnl_Back: TPanel
    object lbl_Nome: TLabel
      Left = 8
      Top = 8
      Width = 40
      Height = 13
      Caption = 'Nome'
    end
  end
  inherited bbtn_Ok: TButton
    Caption = 'Gravar'
  end
end
