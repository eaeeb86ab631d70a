' Put before every demo script by tools/demo.sh, ahead of the host's part they share with the
' end-to-end scenarios (host.vbs).
Option Explicit
On Error Resume Next

' The text of a value for the output.
Function Show(v)
    Show = ShowValue(v, False)
End Function
