// One text field of the settings forms: a label, the value, an optional help and placeholder, and the
// refusal of what was typed, shown under it.
import { Champ } from "../../kit";
import styles from "./reglages.module.css";

export function ChampTexte({
  label,
  valeur,
  onChange,
  aide,
  placeholder,
  lignes,
  large,
  type = "text",
  lectureSeule,
  erreur,
}: {
  label: string;
  valeur: unknown;
  onChange?: (v: string) => void;
  aide?: string;
  placeholder?: string;
  lignes?: number;
  large?: boolean;
  type?: string;
  lectureSeule?: boolean;
  erreur?: string | null;
}) {
  const texte = typeof valeur === "string" || typeof valeur === "number" ? String(valeur) : "";
  return (
    <Champ label={label} aide={erreur ? undefined : aide} large={large}>
      {lignes ? (
        <textarea aria-label={label} rows={lignes} value={texte} placeholder={placeholder} onChange={(e) => onChange?.(e.target.value)} />
      ) : (
        <input
          aria-label={label}
          type={type}
          value={texte}
          placeholder={placeholder}
          readOnly={lectureSeule}
          aria-invalid={erreur ? true : undefined}
          onChange={(e) => onChange?.(e.target.value)}
        />
      )}
      {erreur && (
        <span className={styles.refusChamp} role="alert">
          {erreur}
        </span>
      )}
    </Champ>
  );
}
