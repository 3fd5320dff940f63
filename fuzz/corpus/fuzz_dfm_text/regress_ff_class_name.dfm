object Form3:ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿTForm3
  Lefrset = DœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœœEFAULT_CHARSET
  Font.Color = gext
  Font.½eight = -11
  Font.Name = 'MS Sa'
  Font.Stãããyle = []dCrOrder = 13
end
