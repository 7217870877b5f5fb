// One text field of the settings forms: a label, the value, an optional help and placeholder.
import { Champ } from "../../kit";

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
}) {
  const texte = typeof valeur === "string" || typeof valeur === "number" ? String(valeur) : "";
  return (
    <Champ label={label} aide={aide} large={large}>
      {lignes ? (
        <textarea aria-label={label} rows={lignes} value={texte} placeholder={placeholder} onChange={(e) => onChange?.(e.target.value)} />
      ) : (
        <input
          aria-label={label}
          type={type}
          value={texte}
          placeholder={placeholder}
          readOnly={lectureSeule}
          onChange={(e) => onChange?.(e.target.value)}
        />
      )}
    </Champ>
  );
}
