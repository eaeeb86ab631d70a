' The host side of a business application in VBScript, shared by the demo's scripts and the
' end-to-end scenarios (put after their opening part, which holds Option Explicit): the
' equipment manager handed to Init, and the text of a value.

' The equipment manager: it answers the folders (both the devices folder) and the language, and
' remembers what it was asked.
Class EquipmentManager
    Public Asked
    Public DevicesFolder
    Private Sub Class_Initialize()
        Asked = ""
    End Sub
    Public Function GetAppProperty(ByRef DeviceID, ByRef PropName, ByRef Value)
        Asked = Asked & PropName & "(" & DeviceID & ");"
        GetAppProperty = True
        Select Case PropName
            Case "DevicesFolder", "ModelsFolder": Value = DevicesFolder
            Case "Language": Value = "ru"
            Case Else: GetAppProperty = False
        End Select
    End Function
End Class

' A value as text: arrays in brackets, their items separated by "; "; with typed, each scalar
' after its type name ("Long:5"), as a failed check wants it.
Function ShowValue(v, typed)
    Dim i, s
    If IsArray(v) Then
        s = "["
        For i = LBound(v) To UBound(v)
            If i > LBound(v) Then s = s & "; "
            s = s & ShowValue(v(i), typed)
        Next
        ShowValue = s & "]"
    ElseIf IsObject(v) Then
        ShowValue = "<object>"
    ElseIf typed Then
        ShowValue = TypeName(v) & ":" & CStr(v)
    ElseIf IsEmpty(v) Then
        ShowValue = "EMPTY"
    Else
        ShowValue = CStr(v)
    End If
End Function
