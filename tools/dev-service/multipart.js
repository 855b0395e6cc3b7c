// Reads the file part named "file" out of a multipart/form-data upload; null when there is none.
// `fallbackName` stands in when the part carries no file name.
module.exports = function filePart(req, fallbackName) {
  const m = /boundary=(?:"([^"]+)"|([^;]+))/.exec(String(req.headers['content-type'] || ''));
  if (!m) return null;
  const boundary = Buffer.from('--' + (m[1] || m[2]));
  const body = req.body;
  let at = body.indexOf(boundary);
  while (at >= 0) {
    const next = body.indexOf(boundary, at + boundary.length);
    if (next < 0) break;
    const part = body.subarray(at + boundary.length + 2, next - 2);
    const split = part.indexOf('\r\n\r\n');
    const head = part.subarray(0, split).toString('utf8');
    if (/name="file"/.test(head)) {
      const name = (/filename="([^"]*)"/.exec(head) || [])[1] || fallbackName;
      return { name, data: part.subarray(split + 4) };
    }
    at = next;
  }
  return null;
};
