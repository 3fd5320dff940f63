inherited F_ZORV_About: TF_ZORV_About
  Caption = 'Sobre...'
  ClientHeight = 408
  ClientWidth = 446
  inherited pnl_Back: TPanel
    Width = 446
    Height = 217
    object lbl_msg: TLabel
      Left = 8
      Top = 6
      Width = 300
      Height = 13
      Caption = 'Peoples that participated direct or indirectly of this project '
    end
    object pgc_Master: TPageControl
      Left = 1
      Top = 24
      Width = 444
      Height = 192
      ActivePage = tbsh_Developers
      Align = alBottom
      TabOrder = 0
      TabStop = False
      object tbsh_Developers: TTabSheet
        Caption = 'Developers'
        object vled_developers: TValueListEditor
          Left = 0
          Top = 0
          Width = 436
          Height = 164
          Align = alClient
          Color = clInfoBk
          DisplayOptions = [doColumnTitles, doKeyColFixed]
          KeyOptions = []
          Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowSelect, goThumbTracking]
          Strings.Strings = (
            'The author=Author of this expert')
          TabOrder = 0
          TitleCaptions.Strings = (
            'Name'
            'Description')
          ColWidths = (
            150
            280)
        end
      end
      object tbsh_Translat: TTabSheet
        Caption = 'Translators'
        object vled_translators: TValueListEditor
          Left = 0
          Top = 0
          Width = 436
          Height = 164
          Align = alClient
          Color = clInfoBk
          DisplayOptions = [doColumnTitles, doKeyColFixed]
          KeyOptions = []
          Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowSelect, goThumbTracking]
          Strings.Strings = (
            'Translator 1=English translation'
            'Translator 2=English translation'
            'Translator 3=English translation')
          TabOrder = 0
          TitleCaptions.Strings = (
            'Name'
            'Description')
          ColWidths = (
            150
            280)
        end
      end
      object tbsh_BetaTeam: TTabSheet
        Caption = 'Beta Testers'
        object vled_beta: TValueListEditor
          Left = 0
          Top = 0
          Width = 436
          Height = 164
          Align = alClient
          Color = clInfoBk
          DisplayOptions = [doColumnTitles, doKeyColFixed]
          KeyOptions = []
          Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowSelect, goThumbTracking]
          Strings.Strings = (
            'Beta tester 1=Several tests '
            'Beta tester 2=Several tests '
            'Beta tester 3=Several tests ')
          TabOrder = 0
          TitleCaptions.Strings = (
            'Name'
            'Description')
          ColWidths = (
            150
            280)
        end
      end
      object tbsh_information: TTabSheet
        Caption = 'Source of information'
        object vled_information: TValueListEditor
          Left = 0
          Top = 0
          Width = 436
          Height = 164
          Align = alClient
          Color = clInfoBk
          DisplayOptions = [doColumnTitles, doKeyColFixed]
          KeyOptions = []
          Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowSelect, goThumbTracking]
          Strings.Strings = (
            'Open Tools API adviser=Help me with some doubts about the Open Tools API'
            'Code reviewer=For the tips that help me to find all errors in my code :-)'
            'Compiler events adviser=For your help in Before Compile Event. ')
          TabOrder = 0
          TitleCaptions.Strings = (
            'Name'
            'Description')
          ColWidths = (
            150
            280)
        end
      end
    end
  end
  inherited pnl_down: TPanel
    Top = 217
    Width = 446
    inherited bbtn_Ok: TBitBtn
      Left = 363
    end
    inherited bbtn_Cancel: TBitBtn
      Visible = False
    end
  end
end
