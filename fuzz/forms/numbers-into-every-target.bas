$device = m88
$clock = 8
$stack = 64
$baud = 38400
Dim S As String * 10 , Bt As Bit , B As Byte , I As Integer , W As Word , L As Long , F As Float
Dim Ab(3) As Byte , Ai(3) As Integer , Aw(3) As Word , Al(3) As Long , Af(3) As Float
S = "12345"
WriteEE(4 , 1234567)
Bt = Len(S) : B = Len(S) : I = Len(S) : W = Len(S) : L = Len(S) : F = Len(S)
Bt = Asc(S) : B = Asc(S , 2) : I = Asc(S) : W = Asc(S , 3) : L = Asc(S) : F = Asc(S)
Bt = Instr(S , "2") : B = Instr(S , "3") : I = Instr(2 , S , "4") : W = Instr(S , "5") : L = Instr(S , "x")
F = Instr(S , "1")
Bt = Val(S) : B = Val(S) : I = Val(S) : W = Val(S) : L = Val(S) : F = Val(S)
Bt = ReadEE(4) : B = ReadEE(4) : I = ReadEE(4) : W = ReadEE(4) : L = ReadEE(4) : F = ReadEE(4)
Ab(1) = Len(S) : Ai(2) = Asc(S) : Aw(2) = Instr(S , "3") : Al(1) = Val(S) : Af(2) = ReadEE(4)
Ab(B) = ReadEE(4) : Aw(B) = Val(S) : Al(B) = ReadEE(4)
Print Len(S) ; Asc(S) ; Instr(S , "2") ; Val(S) ; ReadEE(4)
End
