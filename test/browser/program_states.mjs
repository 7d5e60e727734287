// The program's state as the page shows it, on its body's data-state: what
// the page's tests wait for between keys.

// Waits until the program waits for a line with nothing typed ahead, or has
// ended (or failed), and the next prompt's field has taken the focus, unless
// it waits for a composition to end; says which.
export async function settled(page) {
  await page.waitFor(() => ['waiting', 'ended', 'failed'].includes(document.body.dataset.state) &&
                     (!document.body.classList.contains('renewing') ||
                      document.body.classList.contains('composing')));
  return page.evaluate(() => document.body.dataset.state);
}
