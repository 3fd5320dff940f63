inherited F_ZORV_Msg: TF_ZORV_Msg
  Caption = 'Mensagem'
  ClientWidth = 360
  inherited pnl_Back: TPanel
    Width = 360
    Height = 87
    object img_Aviso: TImage
      Left = 1
      Top = 1
      Width = 73
      Height = 85
      Align = alLeft
      Center = True
    end
    object lbl_Mensagem: TLabel
      Left = 82
      Top = 6
      Width = 250
      Height = 13
      Constraints.MaxHeight = 600
      Constraints.MaxWidth = 400
      Constraints.MinWidth = 250
      Layout = tlCenter
      WordWrap = True
    end
  end
  inherited pnl_down: TPanel
    Top = 87
    Width = 360
    inherited bbtn_Ok: TBitBtn
      Left = 197
    end
    inherited bbtn_Cancel: TBitBtn
      Left = 275
    end
  end
end
