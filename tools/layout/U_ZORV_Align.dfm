inherited F_ZORV_Align: TF_ZORV_Align
  Left = 400
  Top = 200
  BorderStyle = bsToolWindow
  Caption = 'ZORV Align'
  ClientHeight = 132
  ClientWidth = 161
  PopupMenu = pm_opcoes
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  inherited pnl_Back: TPanel
    Width = 161
    Height = 92
    object tlb_padrao: TToolBar
      Left = 1
      Top = 1
      Width = 159
      Height = 60
      AutoSize = True
      ButtonHeight = 30
      ButtonWidth = 31
      EdgeBorders = []
      Flat = True
      Images = il_botoes
      ParentShowHint = False
      ShowHint = True
      TabOrder = 0
      Wrapable = False
      object tbtn_align_left: TToolButton
        Left = 0
        Top = 0
        Hint = 'Alinhar a esquerda'
        ImageIndex = 0
        OnClick = tbtn_align_leftClick
      end
      object tbtn_align_h_center: TToolButton
        Left = 31
        Top = 0
        Hint = 'Centralizar os componentes - Horizontalmente'
        ImageIndex = 1
        OnClick = tbtn_align_h_centerClick
      end
      object tbtn_align_h_window: TToolButton
        Left = 62
        Top = 0
        Hint = 'Centralizar os componentes na janela - horizontalmente'
        ImageIndex = 3
        OnClick = tbtn_align_h_windowClick
      end
      object tbtn_align_v_space: TToolButton
        Left = 93
        Top = 0
        Hint = 'Igualar o espa'#231'o entre os componentes - Verticalmente'
        ImageIndex = 8
        OnClick = tbtn_align_v_spaceClick
      end
      object tbtn_align_right: TToolButton
        Left = 124
        Top = 0
        Hint = 'Alinhar a direita'
        ImageIndex = 4
        Wrap = True
        OnClick = tbtn_align_rightClick
      end
      object tbtn_align_top: TToolButton
        Left = 0
        Top = 30
        Hint = 'Alinhar os componentes por cima'
        ImageIndex = 5
        OnClick = tbtn_align_topClick
      end
      object tbtn_align_v_center: TToolButton
        Left = 31
        Top = 30
        Hint = 'Centralizar os componentes - Verticalmente'
        ImageIndex = 6
        OnClick = tbtn_align_v_centerClick
      end
      object tbtn_align_v_window: TToolButton
        Left = 62
        Top = 30
        Hint = 'Centralizar os componentes na janela - verticalmente'
        ImageIndex = 7
        OnClick = tbtn_align_v_windowClick
      end
      object tbtn_align_h_space: TToolButton
        Left = 93
        Top = 30
        Hint = 'Igualar o espa'#231'o entre os componentes - Horizontalmente'
        ImageIndex = 2
        OnClick = tbtn_align_h_spaceClick
      end
      object tbtn_align_bottom: TToolButton
        Left = 124
        Top = 30
        Hint = 'Alinhar por baixo'
        ImageIndex = 9
        OnClick = tbtn_align_bottomClick
      end
    end
    object tlb_adicionais: TToolBar
      Left = 1
      Top = 61
      Width = 159
      Height = 30
      AutoSize = True
      ButtonHeight = 30
      ButtonWidth = 31
      EdgeBorders = []
      Flat = True
      Images = il_botoes
      ParentShowHint = False
      ShowHint = True
      TabOrder = 1
      Wrapable = False
      object tbtn_equal_width: TToolButton
        Left = 0
        Top = 0
        Hint = 'Igualar o tamanho dos componentes'
        ImageIndex = 10
        OnClick = tbtn_equal_widthClick
      end
      object tbtn_equal_height: TToolButton
        Left = 31
        Top = 0
        Hint = 'Igualar a altura dos componentes'
        ImageIndex = 11
        OnClick = tbtn_equal_heightClick
      end
      object tbtn_relative_parent: TToolButton
        Left = 62
        Top = 0
        Enabled = False
        ImageIndex = 14
        OnClick = tbtn_relative_parentClick
      end
      object tbtn_relative_class: TToolButton
        Left = 93
        Top = 0
        Enabled = False
        ImageIndex = 12
        OnClick = tbtn_relative_classClick
      end
    end
  end
  inherited pnl_down: TPanel
    Top = 92
    Width = 161
    inherited lbl_Email: TLabel
      Visible = False
    end
    inherited bbtn_Ok: TBitBtn
      Visible = False
    end
    inherited bbtn_Cancel: TBitBtn
      Left = 77
      Visible = False
    end
  end
  object pm_opcoes: TPopupMenu
    Left = 128
    Top = 96
    object mi_StayOnTop: TMenuItem
      AutoCheck = True
      Caption = 'Stay on Top'
      OnClick = mi_StayOnTopClick
    end
  end
  object il_botoes: TImageList
    Height = 24
    Width = 24
    Left = 96
    Top = 96
  end
end
