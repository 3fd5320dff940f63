object Form1: TForm1
  Left = 192
  Big = 100000
  Huge = 5000000000
  Ratio = 0.100000000000000000
  Angle = 2.5s
  Price = 15000c
  When = 36526.5d
  Caption = 'Ref'#39's'#13#10'next'
  Accents = 'Op'#231#245'es'
  Wide = #1050#1080
  Old = 'café'
  OnClick = Button1Click
  Link = Form2.Table1
  Flag = False
  Ref = nil
  Nothing = Null
  Font.Style = [fsBold, fsItalic]
  Items.Strings = (
    'one'
    2
    ())
  Data = {0102FF}
  Columns = <
    item
      Width = 200
    end
    item [2]
      Sub = <>
    end>
  object Panel1: TPanel [0]
    inherited Button1: TButton
    end
  end
  inline Frame1: TFrame1
  end
end
