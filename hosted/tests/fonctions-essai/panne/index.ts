// Always fails, to check that a failure stays inside the service.
export default function (): Response {
  throw new Error("panne voulue");
}
