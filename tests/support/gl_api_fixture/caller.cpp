// Calls one of the fixture's required entries; names the other only in a way
// that is no call.
void Caller()
{
    gl.Called(0);
    (void)m_glState.Uncalled;
}
