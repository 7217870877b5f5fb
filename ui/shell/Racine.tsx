import { Toasts } from "../kit/toast";

export default function Racine() {
  return (
    <>
      <main>Vestrio</main>
      <Toasts />
    </>
  );
}
