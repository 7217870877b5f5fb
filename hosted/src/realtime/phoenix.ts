// Frames of the Phoenix channel protocol as the realtime client speaks it: vsn 1.0.0 sends
// objects, vsn 2.0.0 arrays, plus a binary frame for a user broadcast pushed by the client.

export interface Message {
  join_ref: string | null;
  ref: string | null;
  topic: string;
  event: string;
  payload: Record<string, unknown>;
}

const POUSSEE_DIFFUSION = 3;

function decoderBinaire(octets: Buffer): Message | null {
  if (octets.length < 7 || octets[0] !== POUSSEE_DIFFUSION) return null;
  const [lJoin, lRef, lSujet, lEvenement, lMeta, codage] = [octets[1], octets[2], octets[3], octets[4], octets[5], octets[6]];
  let i = 7;
  const lire = (n: number) => {
    const t = octets.subarray(i, i + n).toString("utf8");
    i += n;
    return t;
  };
  const joinRef = lire(lJoin);
  const ref = lire(lRef);
  const topic = lire(lSujet);
  const evenement = lire(lEvenement);
  const meta = lire(lMeta);
  const reste = octets.subarray(i);
  const charge = codage === 1 ? JSON.parse(reste.toString("utf8") || "{}") : Array.from(reste);
  return {
    join_ref: joinRef || null,
    ref: ref || null,
    topic,
    event: "broadcast",
    payload: { type: "broadcast", event: evenement, payload: charge, ...(meta ? { meta: JSON.parse(meta) } : {}) },
  };
}

export function decoder(donnees: Buffer, binaire: boolean, vsn: string): Message | null {
  if (binaire) return decoderBinaire(donnees);
  const brut = JSON.parse(donnees.toString("utf8"));
  if (Array.isArray(brut)) {
    const [join_ref, ref, topic, event, payload] = brut;
    return { join_ref, ref, topic, event, payload: payload ?? {} };
  }
  if (vsn === "2.0.0") return null;
  return { join_ref: brut.join_ref ?? null, ref: brut.ref ?? null, topic: brut.topic, event: brut.event, payload: brut.payload ?? {} };
}

export function encoder(m: Message, vsn: string): string {
  if (vsn === "2.0.0") return JSON.stringify([m.join_ref, m.ref, m.topic, m.event, m.payload]);
  return JSON.stringify(m);
}
