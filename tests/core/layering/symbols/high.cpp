// Returns the fixed 1 to which layeringLow() adds one.
int layeringHigh()
{
    return 1;
}
