export default function Racine() {
  return <main>Vestrio</main>;
}
